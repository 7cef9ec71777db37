#pragma once
// The two warning dialogs the installation can raise: the free-space warning ("&Ignore >>" goes
// on, "<< &Back" returns to the page) and the file-copy error (Abort, Ignore, Retry). Each shows
// its side picture with the maker's logo under it, a heading and the message's lines, the lines
// that name the drive's space, the file and the folder in bold. exec() returns the identifier of
// the button chosen: free space 1 Ignore / 2 Back; file copy 2 Abort / 5 Ignore / 4 Retry. Closing
// the dialog otherwise counts as Back or Abort. User-interface thread only.

#include <QDialog>
#include <QStringList>

#include "install/ui/installer_fonts.h"
#include "install/ui/installer_pictures.h"

namespace kv::install::ui {

class WarningDialog : public QDialog {
 public:
  enum class Kind { FreeSpace, FileCopy };
  enum Answer { kIgnoreForward = 1, kBack = 2, kAbort = 2, kRetry = 4, kIgnore = 5 };

  // `lines`: the expanded message, one entry per line.
  WarningDialog(QWidget* parent, Kind kind, const QStringList& lines, const InstallerPictures& pictures,
                const InstallerFonts& fonts);

  void reject() override;

 private:
  Kind kind_;
};

}  // namespace kv::install::ui
