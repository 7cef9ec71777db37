/*
 * Decides whether a window can be shown and runs the installer window. It picks Qt's platform,
 * makes the application, loads the pictures from the payload plus the UI resources and chooses the
 * layout. It then runs the window until it closes and turns the outcome into an exit code.
 */
#include "install/ui/installer_app.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "install/ui/installer_pictures.h"
#include "install/ui/installer_window.h"
#include "install/ui/program_launcher.h"
#include "install/ui/ui_resources.h"
#include "platform/registry.h"

namespace kv::install::ui {

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

int RunInstallerWindow(int argc, char** argv, const common::ResourceModule& payload, const InstallerAppOptions& options) {
  // Where an X server is reachable it is used (also under Wayland, through its X server): there the
  // window can be shaped and centred.
  const char* display = std::getenv("DISPLAY");
  // This must come before QApplication is made, as the platform plugin is chosen then; an explicit
  // QT_QPA_PLATFORM, even an empty one, is left alone.
  if (display && *display && !std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  common::ResourceModule resources = payload;
  AddInstallerUiResources(resources);
  std::string error;
  const auto pictures = LoadInstallerPictures(resources, &error);
  if (!pictures) {
    std::fprintf(stderr, "kvcd-install: %s\n", error.c_str());
    return 3;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the depth is 0, which gives the plain layout unless one was
  // requested.
  const Layout layout = ChooseLayout(QGuiApplication::platformName(), screen ? screen->depth() : 0, options.layout);
  platform::Registry registry;
  DetachedProgramLauncher launcher;
  InstallerWindow window(resources, *pictures, registry, launcher, {layout, options.target});
  window.show();
  app.exec();
  return window.Succeeded() ? 0 : 1;
}

}  // namespace kv::install::ui
