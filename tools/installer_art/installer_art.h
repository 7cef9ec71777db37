#pragma once
// The installer's pictures, drawn in the player's graphite look at the sizes and sprite places of
// install/ui/installer_layout.h: the skinned layout's background ("BACK", magenta outside the
// window) and its sprite sheet ("GADGETS", each sprite drawn over the part of the window it covers,
// so it joins its surroundings without a seam), and the plain layout's and dialogs' bitmaps.

#include <QImage>

namespace kv::install::art {

QImage DrawBack();
// `back`: the background the sprites are drawn over.
QImage DrawGadgets(const QImage& back);

QImage DrawSideBanner();      // 107
QImage DrawLogo();            // "CORVANEU", on the plain layout's grey
QImage DrawPlainSegments();   // 110
QImage DrawResultIcons();     // 111, on the plain layout's grey
QImage DrawErrCopyPicture();  // "ERRCOPYU"
QImage DrawFreeSpacePicture();  // "FREESPACEU"
// The installed player's icon for the desktop's menu and tray, on transparency, `size` pixels square.
QImage DrawProgramIcon(int size = 128);

}  // namespace kv::install::art
