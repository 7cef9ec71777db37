/*
 * Builds the player's fourteen QFonts from a static face table and resolves each face against the
 * installed families. The constructor takes the table's alternative when Tahoma is missing, maps
 * the chosen face to an installed family or a generic one through FontFamilyFor, then sets the
 * size, the weight and the style hint. Font hands out the results by their number, counted from
 * one.
 */
#include "player/ui/player_fonts.h"

#include <QFontDatabase>

#include <cmath>
#include <cstring>

namespace kv::ui {

const std::array<PlayerFontFace, kPlayerFontCount>& PlayerFontTable() {
  static const std::array<PlayerFontFace, kPlayerFontCount> table = {{
      {"Tahoma", "MS Sans Serif", 8, false, false},  // 1
      {"Tahoma", "MS Sans Serif", 8, false, true},   // 2
      {"Tahoma", "MS Sans Serif", 8, true, false},   // 3
      {"Tahoma", "MS Sans Serif", 8, true, true},    // 4
      {"Tahoma", "MS Sans Serif", 8, false, false},   // 5
      {"Tahoma", "MS Sans Serif", 8, false, true},    // 6
      {"Arial", nullptr, 8, false, true},             // 7
      {"Tahoma", "Arial", 9, false, true},           // 8
      {"Arial", nullptr, 10, false, true},           // 9
      {"Arial", nullptr, 12, false, true},           // 10
      {"Courier New", nullptr, 8, false, false},     // 11
      {"Tahoma", "Arial", 16, false, true},          // 12
      {"Arial", nullptr, 7, false, false},           // 13
      {"Arial", nullptr, 7, true, false},            // 14
  }};
  return table;
}

QString FontFamilyFor(const char* face, const QStringList& available) {
  const auto has = [&available](const char* family) {
    return available.contains(QLatin1String(family), Qt::CaseInsensitive);
  };
  // An installed face wins, compared without regard to case. Otherwise Courier New tries the
  // monospace twins and every other face the sans twins, and a generic family name comes last.
  if (has(face)) return QLatin1String(face);
  const bool mono = std::strcmp(face, "Courier New") == 0;
  static constexpr const char* kMonoTwins[] = {"Liberation Mono", "DejaVu Sans Mono"};
  static constexpr const char* kSansTwins[] = {"Liberation Sans", "DejaVu Sans"};
  for (const char* twin : mono ? kMonoTwins : kSansTwins)
    if (has(twin)) return QLatin1String(twin);
  return mono ? QStringLiteral("Monospace") : QStringLiteral("Sans Serif");
}

PlayerFonts::PlayerFonts(const QStringList& available) {
  const bool tahoma = available.contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive);
  for (int i = 0; i < kPlayerFontCount; ++i) {
    const PlayerFontFace& entry = PlayerFontTable()[static_cast<std::size_t>(i)];
    // Example: with no Tahoma installed, font 8 uses Arial, and fonts 1 to 6 use MS Sans Serif,
    // which FontFamilyFor then maps on.
    const char* face = entry.alternative && !tahoma ? entry.alternative : entry.face;
    QFont font(FontFamilyFor(face, available));
    // Example: font 7's 8 points give round(8 × 96 / 72) = round(10.67) = 11 pixels, whatever the
    // screen's own resolution.
    if (entry.at96)
      font.setPixelSize(static_cast<int>(std::lround(entry.points * 96.0 / 72.0)));
    else
      font.setPointSize(entry.points);
    font.setWeight(entry.bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(std::strcmp(face, "Courier New") == 0 ? QFont::TypeWriter : QFont::SansSerif);
    fonts_[static_cast<std::size_t>(i)] = font;
  }
}

PlayerFonts PlayerFonts::FromSystem() { return PlayerFonts(QFontDatabase::families()); }

const QFont& PlayerFonts::Font(int number) const {
  // Numbers outside 1 to 14, including 0 and negatives, fall back to index 0, which is font 1.
  const int index = number >= 1 && number <= kPlayerFontCount ? number - 1 : 0;
  return fonts_[static_cast<std::size_t>(index)];
}

}  // namespace kv::ui
