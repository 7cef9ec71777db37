#pragma once
// CMainFrame of the installer: the window that runs one installation from the licence to the
// finish. It shows the page of the installation's state in the layout chosen at start-up (the
// skinned one, shaped by its background picture, with drawn buttons; or the plain one, captioned,
// with push buttons), turns commands into requests by state, watches the workers on a 100 ms
// timer and starts the installed program on Finish after a success. Closing it during copying
// asks the abort question, waits for the worker and rolls back; destroying it cleans up (the
// temporary cabinet, and on failure or abort everything the installation wrote).
//
// Thread rules: user-interface thread only. The extraction worker reaches the user through the
// window's marshalling prompter, which posts its question here and waits.

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/resources.h"
#include "install/installation.h"
#include "install/ui/installer_fonts.h"
#include "install/ui/installer_layout.h"
#include "install/ui/installer_pictures.h"
#include "install/ui/installer_prompter.h"
#include "install/ui/program_launcher.h"
#include "install/ui/qt_dispatcher.h"
#include "platform/marshalling_prompter.h"
#include "platform/registry.h"

class QLineEdit;
class QPushButton;

namespace kv::install::ui {

class MyButton;

struct InstallerWindowOptions {
  Layout layout = Layout::Skinned;
  std::string target;  // the folder proposed in the box; empty: entry 5002 expanded
  MacroEnvironment::FreeSpaceProbe freeSpace;  // empty: the file system's own answer
};

class InstallerWindow : public QWidget {
 public:
  // `resources` holds the payload ("MAIN", "UNINSTALL") and the texts ("INFOS", "LICENSE");
  // everything given must outlive the window.
  InstallerWindow(const common::ResourceModule& resources, const InstallerPictures& pictures,
                  platform::Registry& registry, ProgramLauncher& launcher, const InstallerWindowOptions& options);
  ~InstallerWindow() override;

  // The commands of the accelerators and of the plain layout's buttons.
  enum class Command { Install, Infos, Browse, Quit };
  void RunCommand(Command command);
  // Internal requests (identifiers of installer_layout.h), posted: handled once control returns to the loop.
  void PostRequest(int request);

  // One tick of the 100 ms timer.
  void Tick();

  InstallState state() const { return installation_->state(); }
  bool Succeeded() const { return installation_->Succeeded(); }
  Layout layout() const { return layout_; }
  const Installation& installation() const { return *installation_; }
  QLineEdit* targetBox() const { return box_; }
  // The buttons shown: drawn buttons (skinned) or push buttons (plain), by request identifier.
  QWidget* ButtonFor(int request) const;
  int LitSegments() const;
  const InstallerFonts& fonts() const { return fonts_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void HandleRequest(int request);
  void ShowLicence();
  void ShowInformation();
  void Browse();
  void Install();
  void AbortQuestion();
  void Finish();

  void RebuildControls();
  void ClearControls();
  void AddDrawnButton(const DrawnButton& place, const char* label);
  void AddPushButton(const QRect& rect, const char* label, Command command, bool isDefault);
  void AddTargetBox(const QRect& rect);
  void AddShortcuts();
  void UpdateCursors();
  void ShowSystemMenu();
  bool Busy() const { return installation_->busyCount() > 0; }

  const common::ResourceModule& resources_;
  const InstallerPictures& pictures_;
  ProgramLauncher& launcher_;
  const Layout layout_;
  const InstallerFonts fonts_;
  InstallerPrompter prompter_;
  QtDispatcher dispatcher_;
  platform::MarshallingPrompter marshalling_;
  std::unique_ptr<Installation> installation_;

  QTimer timer_;
  QTimer systemMenuDelay_;    // a single click on the system-menu spot opens the menu once no double click follows
  bool ticking_ = false;
  bool questionOpen_ = false;
  bool closeRequested_ = false;  // the window was asked to close during copying
  bool closeAfterAbort_ = false; // the abort was confirmed for a close: close once the worker ended
  int lastLit_ = -1;
  QPoint lastMouse_{-1, -1};
  std::string target_;          // the box's text while it is not shown
  QLineEdit* box_ = nullptr;
  std::vector<QPointer<QWidget>> controls_;
};

}  // namespace kv::install::ui
