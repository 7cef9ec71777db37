#pragma once
// The "Miscellaneous" page: the disc's identifiers and CDDB source, read-only.
// User-interface thread only.

#include <QWidget>

#include "player/database/disque_object.h"

class QLineEdit;

namespace kv::dialogs {

class MiscPage final : public QWidget {
 public:
  explicit MiscPage(QWidget* parent = nullptr);
  void Load(const db::CDisqueObject& disc);

  QLineEdit& TotalTracks() { return *totalTracks_; }
  QLineEdit& ProductId() { return *productId_; }
  QLineEdit& TotalTime() { return *totalTime_; }
  QLineEdit& CddbId() { return *cddbId_; }
  QLineEdit& Server() { return *server_; }
  QLineEdit& Date() { return *date_; }

 private:
  QLineEdit* totalTracks_;
  QLineEdit* productId_;
  QLineEdit* totalTime_;
  QLineEdit* cddbId_;
  QLineEdit* server_;
  QLineEdit* date_;
};

}  // namespace kv::dialogs
