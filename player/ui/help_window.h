#pragma once
// The player's help: short HTML pages compiled into the program (player/ui/help), shown in one
// window with links between them (the buttons, the keys, the play modes, the database, CDDB).
// User-interface thread only.

#include <QString>

class QWidget;

namespace kv::ui {

class HelpWindow {
 public:
  // Shows page `page` ("index.html", ...) in the help window, made on first use and raised after.
  static void Show(const QString& page, QWidget* owner);
  // The address of a bundled page.
  static QString Address(const QString& page);
};

}  // namespace kv::ui
