#pragma once
// Where everything of the installer's window lives: the two layouts' window sizes, the drawn
// buttons with their sprites and label rectangles, the plain layout's push buttons, the sprites
// of "GADGETS" and the places they are drawn, the text rectangles of each page, the progress bar
// and the caption hot spots. The picture generator draws from these, the window paints from them
// and the tests check them; nothing else spells an installer coordinate. Pure data; any thread.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

namespace kv::install::ui {

enum class Layout { Skinned, Plain };

// A rectangle given as left, top, right, bottom (right and bottom are the first column and row past it).
constexpr QRect Ltrb(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

// ---- Pictures ----

constexpr QSize kBackSize{491, 283};
constexpr QSize kGadgetsSize{460, 350};
constexpr QSize kSideBannerSize{106, 201};   // bitmap 107, plain layout
constexpr QSize kLogoSize{107, 27};          // "CORVANEU"
constexpr QSize kPlainSegmentsSize{14, 16};  // bitmap 110: lit half at x 0, unlit at x 7
constexpr QSize kResultIconsSize{84, 42};    // bitmap 111: success at x 0, failure at x 42
constexpr QSize kDialogPictureSize{106, 175};  // "ERRCOPYU", "FREESPACEU"

// The key colour of "BACK": pixels within the tolerance of it are outside the window.
constexpr int kKeyRed = 255, kKeyGreen = 0, kKeyBlue = 255;
constexpr int kKeyTolerance = 20;  // scaled by 256 / 200 to 25 per channel

// ---- Window ----

constexpr QSize kSkinnedWindowSize{491, 283};
constexpr QSize kPlainWindowSize{550, 280};  // outer size on the system it was drawn for
// The plain layout's client area: the outer size less a thin frame and a caption.
constexpr QSize kPlainClientSize{544, 254};

// The top-left corner that centres `window` on `screen` (integer halves of the spare room).
constexpr QPoint CentredPosition(const QRect& screen, const QSize& window) {
  return QPoint(screen.x() + (screen.width() - window.width()) / 2, screen.y() + (screen.height() - window.height()) / 2);
}

// ---- Drawn buttons of the skinned layout ----

// Identifiers n: the buttons send user-message base + n to the main window.
enum Request : int {
  kRequestLicence = 1,
  kRequestBrowse = 101,
  kRequestInformation = 102,
  kRequestInstall = 103,
  kRequestQuit = 104,
  kRequestAbortQuestion = 105,
  kRequestFinish = 106,
};

enum class LabelAlign { Centre, Left, Right };
enum class ButtonFont { Button, ButtonSmall };

struct DrawnButton {
  int id;              // the request it sends
  QPoint position;     // in the window
  QSize size;
  QPoint normalSprite;   // in "GADGETS"
  QPoint pressedSprite;
  QRect label;         // in the button
  LabelAlign align;
  ButtonFont font;
  constexpr QRect rect() const { return QRect(position, size); }
};

constexpr DrawnButton kBrowseButton{kRequestBrowse, {350, 157}, {107, 33}, {1, 191}, {1, 225},
                                    Ltrb(11, 6, 88, 19), LabelAlign::Centre, ButtonFont::ButtonSmall};
constexpr DrawnButton kInfoButton{kRequestInformation, {151, 223}, {107, 46}, {66, 94}, {66, 141},
                                  Ltrb(13, 8, 76, 25), LabelAlign::Right, ButtonFont::Button};
constexpr DrawnButton kInstallButton{kRequestInstall, {252, 223}, {117, 46}, {174, 94}, {174, 141},
                                     Ltrb(10, 8, 100, 25), LabelAlign::Centre, ButtonFont::Button};
constexpr DrawnButton kQuitButton{kRequestQuit, {363, 223}, {108, 46}, {292, 94}, {292, 141},
                                  Ltrb(21, 8, 80, 25), LabelAlign::Left, ButtonFont::Button};
constexpr DrawnButton kAbortButton{kRequestAbortQuestion, {329, 223}, {141, 46}, {109, 191}, {251, 191},
                                   Ltrb(10, 11, 120, 30), LabelAlign::Centre, ButtonFont::Button};
constexpr DrawnButton kFinishButton{kRequestFinish, {329, 223}, {141, 46}, {109, 191}, {251, 191},
                                    Ltrb(10, 11, 120, 30), LabelAlign::Centre, ButtonFont::Button};
constexpr std::array<DrawnButton, 6> kDrawnButtons{kBrowseButton, kInfoButton, kInstallButton,
                                                   kQuitButton, kAbortButton, kFinishButton};

// ---- Sprites of "GADGETS" and where the skinned layout draws them ----

constexpr QRect kHeaderSprite{1, 1, 451, 59};
constexpr QPoint kHeaderAt{19, 41};
constexpr QRect kBoxFrameSprite{66, 61, 301, 32};
constexpr QPoint kBoxFrameAt{50, 155};
constexpr QRect kSuccessIconSprite{1, 61, 64, 64};
constexpr QRect kFailureIconSprite{1, 126, 64, 64};
constexpr QPoint kResultIconAt{91, 131};
constexpr QRect kProgressBackSprite{1, 259, 378, 39};
constexpr QPoint kProgressBackAt{56, 156};

// ---- Target-folder box (identifier 110) ----

constexpr QRect kSkinnedBox = Ltrb(68, 165, 338, 181);
constexpr QRect kPlainBox = Ltrb(130, 142, 420, 158);

// ---- Plain layout: push buttons for client width w and height h ----

constexpr QRect kPlainBrowse = Ltrb(430, 137, 520, 161);
constexpr QRect PlainInstallRect(int w, int h) { return Ltrb(w - 97, h - 31, w - 7, h - 7); }  // also ABORT, FINISH
constexpr QRect PlainQuitRect(int w, int h) { return Ltrb(w - 197, h - 31, w - 107, h - 7); }
constexpr QRect PlainInfoRect(int w, int h) { return Ltrb(w - 297, h - 31, w - 207, h - 7); }

// ---- Progress bar ----

constexpr int kSkinnedSegments = 25;
constexpr int kPlainSegments = 46;
constexpr int SegmentCount(Layout layout) { return layout == Layout::Skinned ? kSkinnedSegments : kPlainSegments; }
// Skinned: segment i at (66 + 14 i, 163), 13 x 16, from sprite x 368 + 13 k, y 61.
constexpr QSize kSkinnedSegmentSize{13, 16};
constexpr QRect SkinnedSegmentRect(int i) { return QRect(66 + 14 * i, 163, 13, 16); }
// k: 1 for the first, 5 for the last, 3 for the others when unlit; one less when lit.
constexpr int SkinnedSegmentSpriteIndex(int i, int count, bool lit) {
  const int k = i == 0 ? 1 : (i == count - 1 ? 5 : 3);
  return lit ? k - 1 : k;
}
constexpr QRect SkinnedSegmentSprite(int k) { return QRect(368 + 13 * k, 61, 13, 16); }
// Plain: a frame around (140,160)-(511,178); segment i at (140 + 8 i + 2, 161), 7 x 16.
constexpr QRect kPlainProgressFrame = Ltrb(140, 160, 511, 178);
constexpr QRect PlainSegmentRect(int i) { return QRect(140 + 8 * i + 2, 161, 7, 16); }
// The rectangle a progress redraw touches.
constexpr QRect ProgressArea(Layout layout) {
  return layout == Layout::Skinned ? QRect(kProgressBackAt, kProgressBackSprite.size()) : kPlainProgressFrame.adjusted(-2, -2, 2, 2);
}

// ---- Caption hot spots (client rectangles, both layouts) ----

enum class HotSpot { None, SystemMenu, Minimise, Close };
constexpr QRect kSystemMenuSpot = Ltrb(13, 11, 33, 28);
constexpr QRect kMinimiseSpot = Ltrb(262, 11, 277, 26);
constexpr QRect kCloseSpot = Ltrb(282, 11, 297, 26);
// Where the system menu opens, from the window's top-left corner.
constexpr QPoint kSystemMenuOffset{14, 28};

HotSpot HotSpotAt(QPoint p);

// ---- Texts of the skinned pages ----

constexpr QRect kSkinnedEditionRect = Ltrb(302, 71, 441, 87);
constexpr QRect kSkinnedNoticeRect = Ltrb(50, 100, 443, 120);
constexpr QRect kSkinnedChoosingText = Ltrb(50, 123, 460, 153);
constexpr QRect kSkinnedChoosingFootnote = Ltrb(50, 190, 443, 210);
constexpr QRect kSkinnedCopyingText = Ltrb(20, 130, 470, 153);
constexpr QRect kSkinnedPointerText = Ltrb(170, 231, 323, 260);  // "Click HERE ... ----->"
constexpr QRect kSkinnedResultHeading = Ltrb(173, 135, 420, 165);
constexpr QRect kSkinnedResultLine = Ltrb(173, 170, 420, 200);

// ---- The plain layout's pictures and texts (client width w, height h) ----

constexpr QPoint kPlainBannerAt{7, 7};
constexpr QPoint PlainLogoAt(int h) { return QPoint(7, h - 34); }
constexpr QRect PlainTitleRect(int w) { return Ltrb(130, 7, w - 7, 37); }
constexpr int kPlainEditionDrop = 20;  // below the title
constexpr int kPlainNoticeDrop = 22;   // below the edition line
constexpr QRect kPlainWhiteStrip = Ltrb(130, 140, 420, 142);
constexpr QRect kPlainBoxFrame = Ltrb(130, 140, 420, 158);
constexpr QRect PlainChoosingText(int w) { return Ltrb(130, 96, w - 7, 126); }
constexpr int kPlainFootnoteDrop = 90;
constexpr QRect PlainCopyingText(int w) { return Ltrb(140, 125, w - 20, 155); }
constexpr QPoint kPlainResultIconAt{140, 120};
constexpr QRect kPlainResultHeading = Ltrb(200, 120, 530, 150);
constexpr int kPlainResultLineDrop = 25;

// ---- Layout choice ----

// The layout for a window system: the skinned one where windows can be shaped and placed (X11,
// and the offscreen platform of tests and screenshots) on a display of 5 or more bits per pixel;
// the plain one elsewhere (a Wayland compositor places windows itself, and an unshaped frameless
// window is no good there). `requested` (from the command line) wins.
Layout ChooseLayout(const QString& platformName, int displayDepth, std::optional<Layout> requested);
// "plain" or "skinned" (any case); nullopt for anything else.
std::optional<Layout> ParseLayout(const QString& name);

}  // namespace kv::install::ui
