#pragma once
// The row under a wizard's list of found discs: "Total : n Disc(s)" on the left, "&Remove" on the
// right (the print and export wizards' step 2).

#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace kv::dialogs {

struct TotalAndRemove {
  QLabel* total;        // object name "total"
  QPushButton* remove;  // object name "remove"
};

// Adds the row to `layout`.
TotalAndRemove AddTotalAndRemoveRow(QBoxLayout& layout);

// "Total : %d Disc(s)".
QString TotalDiscsText(long long count);

}  // namespace kv::dialogs
