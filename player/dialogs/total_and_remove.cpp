/*
 * Builds the row that goes under a wizard's disc list, a total label and a Remove button split by
 * a stretch, and returns both so the caller can fill the label with TotalDiscsText.
 */
#include "player/dialogs/total_and_remove.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kv::dialogs {

TotalAndRemove AddTotalAndRemoveRow(QBoxLayout& layout) {
  auto* row = new QHBoxLayout;
  auto* total = new QLabel;
  total->setObjectName(QStringLiteral("total"));
  auto* remove = new QPushButton(QStringLiteral("&Remove"));
  remove->setObjectName(QStringLiteral("remove"));
  row->addWidget(total);
  row->addStretch();
  row->addWidget(remove);
  layout.addLayout(row);
  return {total, remove};
}

// The count goes in as it is, with no singular form: 1 gives "Total : 1 Disc(s)".
QString TotalDiscsText(long long count) { return QStringLiteral("Total : %1 Disc(s)").arg(count); }

}  // namespace kv::dialogs
