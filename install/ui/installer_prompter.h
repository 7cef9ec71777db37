#pragma once
// platform::Prompter of the installer window: the abort question as a Yes/No box with the question
// icon, the folder message as a box with the stop icon, the free-space warning and the file-copy
// error as their own dialogs (WarningDialog), each modal over the window and titled like it.
// User-interface thread only: the extraction worker asks through a MarshallingPrompter.

#include <QPointer>
#include <QWidget>

#include "install/ui/installer_fonts.h"
#include "install/ui/installer_pictures.h"
#include "platform/prompter.h"

namespace kv::install::ui {

class InstallerPrompter final : public platform::Prompter {
 public:
  InstallerPrompter(QWidget* window, const InstallerPictures& pictures, const InstallerFonts& fonts)
      : window_(window), pictures_(pictures), fonts_(fonts) {}

  bool Ask(int stringId, const std::string& text) override;
  void Inform(int stringId, const std::string& text) override;
  void Error(int stringId, const std::string& text) override;
  Choice AskRetryIgnoreAbort(int stringId, const std::string& text) override;

 private:
  QPointer<QWidget> window_;
  const InstallerPictures& pictures_;
  const InstallerFonts& fonts_;
};

}  // namespace kv::install::ui
