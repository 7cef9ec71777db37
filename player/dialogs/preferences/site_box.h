#pragma once
// The server list of the "CDDB Receiving" page: a drop-down list with one line per CDDB site, the
// host at the left and the description at the right (in the list and in the closed box). Lines are
// 15 pixels high at 96 dots per inch, scaled by the screen's (never lower than the font needs).
// User-interface thread only.

#include <QComboBox>

#include <string>

#include "player/cddb/cddb_lists.h"

namespace kv::dialogs {

class SiteBox final : public QComboBox {
 public:
  explicit SiteBox(QWidget* parent = nullptr);

  void Fill(const cddb::SiteList& sites);
  // Selects the site whose host is `host` (ignoring case), or none; the index selected (-1: none).
  int SelectHost(const QString& host);
  QString HostAt(int index) const;
  QString DescriptionAt(int index) const;
  int LineHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kv::dialogs
