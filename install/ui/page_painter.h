#pragma once
// Painting of the installer's pages in both layouts: the background pictures, the texts of the
// state shown, the result icon and the progress bar. Painting only reads; the window decides what
// is shown. User-interface thread only.

#include <QPainter>
#include <QSize>

#include "install/installation.h"
#include "install/macros.h"
#include "install/ui/installer_fonts.h"
#include "install/ui/installer_layout.h"
#include "install/ui/installer_pictures.h"

namespace kv::install::ui {

struct PageModel {
  Layout layout = Layout::Skinned;
  InstallState state = InstallState::Choosing;
  bool succeeded = false;  // in Finished: the success page, else the failure page
  int lit = 0;             // progress segments lit
  QSize client;            // the window's client size (the plain layout's texts depend on it)
};

struct PageResources {
  const InstallerPictures& pictures;
  const InstallerFonts& fonts;
  const MacroEnvironment& macros;  // the plain layout's texts are expanded
};

// The whole page.
void PaintPage(QPainter& p, const PageResources& r, const PageModel& m);
// The whole progress bar: the skinned layout's background sprite or the plain layout's frame, then the segments.
void PaintProgressBar(QPainter& p, const PageResources& r, Layout layout, int lit);
// The segments alone (what a timer update changes).
void PaintSegments(QPainter& p, const InstallerPictures& pictures, Layout layout, int lit);

}  // namespace kv::install::ui
