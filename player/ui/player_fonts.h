#pragma once
// The player's fourteen shared fonts, made once at start-up for every window that draws text of
// its own (reports, lists, the dialogs). "Tahoma" is used where the table names it only when the
// system has it, otherwise the table's alternative; the Windows faces stand for their metric twins
// here: "Arial" and "MS Sans Serif" for Liberation Sans, "Courier New" for Liberation Mono (then
// DejaVu, then the default family). Sizes are points on the display's own resolution, or pixel
// heights of points at 96 per inch where the table fixes it. (The modern family the table gives
// fonts 5 to 7 only decides where a face is missing, which the stand-ins above settle here.)
// User-interface thread (fonts are made after the application).

#include <QFont>
#include <QStringList>

#include <array>

namespace kv::ui {

struct PlayerFontFace {
  const char* face;         // "Tahoma", "Arial" or "Courier New"
  const char* alternative;  // used when `face` is "Tahoma" and the system has none; else nullptr
  int points;
  bool at96;    // the pixel height of `points` at 96 pixels per inch, whatever the display
  bool bold;
};

inline constexpr int kPlayerFontCount = 14;
// Fonts 1 to 14 at indexes 0 to 13.
const std::array<PlayerFontFace, kPlayerFontCount>& PlayerFontTable();

// The family that stands for `face` among `available` (as QFontDatabase::families() lists them).
QString FontFamilyFor(const char* face, const QStringList& available);

class PlayerFonts {
 public:
  explicit PlayerFonts(const QStringList& available);
  // From the running application's font database.
  static PlayerFonts FromSystem();
  // Font `number`, 1 to 14 (outside: font 1).
  const QFont& Font(int number) const;

 private:
  std::array<QFont, kPlayerFontCount> fonts_;
};

}  // namespace kv::ui
