#pragma once
// The six search criteria of the Search, Export and Print commands: Title, Artist, Category,
// Copyright, Year, Extended data. User-interface thread only.

#include <QWidget>

#include "player/database/database.h"

class QLineEdit;

namespace kv::dialogs {

class CriteriaForm final : public QWidget {
 public:
  explicit CriteriaForm(QWidget* parent = nullptr);
  void Show(const db::SearchCriteria& criteria);
  // The texts typed, lower-cased.
  db::SearchCriteria Lowered() const;

 private:
  QLineEdit *title_, *artist_, *category_, *copyright_, *year_, *extended_;
};

}  // namespace kv::dialogs
