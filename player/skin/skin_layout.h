#pragma once
// Where everything of the skin lives: the sizes of the four pictures, the sprite rectangles of the
// sheets, the places on the panels where sprites are drawn, the front-panel buttons and the
// rectangles that take the display hue. The generator draws from these, the display paints from
// them and the tests check them; nothing else in the program spells a skin coordinate.
// Pure data, no Qt; safe from any thread.

#include <array>
#include <string>
#include <vector>

namespace kv::skin {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int w = 0;
  int h = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  constexpr int right() const { return x + w; }  // first column past the rectangle
  constexpr int bottom() const { return y + h; }  // first row past the rectangle
  constexpr Point origin() const { return {x, y}; }
  constexpr Size size() const { return {w, h}; }
  constexpr bool empty() const { return w <= 0 || h <= 0; }
  constexpr bool Contains(const Rect& r) const {
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
  }
  constexpr bool Intersects(const Rect& r) const {
    return !empty() && !r.empty() && r.x < right() && x < r.right() && r.y < bottom() && y < r.bottom();
  }
  bool operator==(const Rect&) const = default;
};

constexpr Rect At(Point p, Size s) { return {p.x, p.y, s.w, s.h}; }

// A rectangle to tint as the pictures' table gives it: rows top..bottom inclusive, columns
// left..right-1.
struct TintRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// ---- The pictures, by resource number ----

enum class Picture : int { Splash = 1, NoDiscBanner = 4, DialogControls = 5, Sheet = 24 };

constexpr Size kSplashSize{529, 169};
constexpr Size kBannerImageSize{320, 84};    // three 320 x 28 frames stacked at y 0, 28, 56
constexpr Size kDialogImageSize{800, 120};   // our choice: holds every tinted rectangle below
constexpr Size kSheetSize{999, 171};         // the tinted (124,0)-(999,170) reaches its right and bottom

// ---- Image 24: the main sprite sheet ----

constexpr Rect kPanel{0, 0, 577, 171};             // the normal panel
constexpr Rect kCompactPanel{577, 137, 310, 34};   // the compact panel
constexpr int kPanelCornerSize = 15;               // both windows: rounded rectangle, 15 x 15 corners
constexpr Size kDigitSize{12, 20};
constexpr Size kColonSize{5, 20};
constexpr Size kCompactDigitSize{8, 14};
constexpr Size kCompactColonSize{4, 14};
constexpr Size kSmallDigitSize{6, 9};
constexpr Size kLine1GlyphSize{12, 16};
constexpr Size kLine2GlyphSize{9, 12};
constexpr int kGlyphsPerRow = 19;
// Rows of glyphs that fit: line-1 glyphs stop above the compact digits at y 122, line-2 glyphs
// keep the same count so both lines show the same characters.
constexpr int kGlyphRows = 6;
constexpr int kGlyphCapacity = kGlyphsPerRow * kGlyphRows;

// Digit d (0..9) of the 12 x 20 time digits; the colon beside them.
constexpr Rect TimeDigitSprite(int d) { return At({592 + 12 * d, 2}, kDigitSize); }
constexpr Rect kColonSprite = At({712, 2}, kColonSize);
// Digit d of the compact 8 x 14 digits and their colon.
constexpr Rect CompactDigitSprite(int d) { return At({587 + 8 * d, 122}, kCompactDigitSize); }
constexpr Rect kCompactColonSprite = At({667, 123}, kCompactColonSize);
// Digit d of the 6 x 9 digits of the compact track number.
constexpr Rect SmallDigitSprite(int d) { return At({710 + 6 * d, 126}, kSmallDigitSize); }
// Glyph n of line 1 (12 x 16) and of lines 2 and 3 (9 x 12).
constexpr Rect Line1GlyphSprite(int n) {
  return At({580 + (n % kGlyphsPerRow) * 12, 24 + (n / kGlyphsPerRow) * 16}, kLine1GlyphSize);
}
constexpr Rect Line2GlyphSprite(int n) {
  return At({810 + (n % kGlyphsPerRow) * 9, 48 + (n / kGlyphsPerRow) * 12}, kLine2GlyphSize);
}

// Sprites the pictures' table leaves to us, placed in free parts of the sheet (the strip above
// the line-1 glyphs, the corner above the line-2 glyphs, beside the compact digits and right of
// the compact panel). Every digit sprite carries its own faint unlit segments, so a blank digit
// is the one with all segments unlit.
constexpr Rect kBlankDigitSprite = At({717, 2}, kDigitSize);
constexpr Rect kColonOffSprite = At({729, 2}, kColonSize);  // both dots unlit
constexpr Size kTrackLabelSize{17, 7};
constexpr Size kEntryLabelSize{16, 7};
constexpr Rect kTrackLabelSprite = At({736, 2}, kTrackLabelSize);  // "TRK" before the track number
constexpr Rect kEntryLabelSprite = At({736, 11}, kEntryLabelSize); // "OF" before the entry count
constexpr Size kStateIconSize{16, 10};
constexpr Rect kPlayingSprite = At({755, 2}, kStateIconSize);  // a right-pointing triangle
constexpr Rect kPausedSprite = At({755, 13}, kStateIconSize);  // two bars
constexpr Rect kMuteSprite = At({772, 2}, kStateIconSize);     // a speaker struck through
constexpr Rect kBlankSmallDigitSprite = At({772, 13}, kSmallDigitSize);
constexpr Rect kBlankCompactDigitSprite = At({790, 2}, kCompactDigitSize);

// Time mode labels, 40 x 9: the upper one names what is timed, the lower one which time.
constexpr Size kTimeLabelSize{40, 9};
enum class TimeSubject : int { Track = 0, Disc = 1, CustomList = 2 };  // CustomList: a disc mode on the custom list
enum class TimeKind : int { Elapsed = 0, Remaining = 1, Total = 2 };
constexpr Rect TimeSubjectSprite(TimeSubject s) { return At({810 + 40 * static_cast<int>(s), 0}, kTimeLabelSize); }
constexpr Rect TimeKindSprite(TimeKind k) { return At({810 + 40 * static_cast<int>(k), 9}, kTimeLabelSize); }

// Play mode indicator, one 48 x 10 sprite per mode 0..4 (continuous, repeat all, repeat track,
// shuffle, intro scan); continuous shows every word unlit.
constexpr Size kPlayModeSize{48, 10};
constexpr int kPlayModeCount = 5;
constexpr Rect PlayModeSprite(int mode) {
  return At({810 + 48 * (mode % 3), 20 + 10 * (mode / 3)}, kPlayModeSize);
}
constexpr Size kCustomListSize{48, 13};
constexpr Rect kCustomListSprite = At({930, 0}, kCustomListSize);  // "CUSTOM" lit

// CDDB activity: four frames of a turning disc beside "CDDB", shown in turn.
constexpr Size kCddbFrameSize{44, 16};
constexpr int kCddbFrameCount = 4;
constexpr Rect CddbFrameSprite(int frame) {
  return At({896 + 44 * (frame % 2), 138 + 16 * (frame / 2)}, kCddbFrameSize);
}

// ---- Places on the normal panel (panel coordinates) ----

// Text lines: origin and cell count.
constexpr Point kLine1Origin{134, 85};
constexpr int kLine1Cells = 23;
constexpr int kLine1CellsBesideCddb = 19;  // while the CDDB activity indicator shows
constexpr Point kLine2Origin{134, 103};
constexpr int kLine2Cells = 30;

// Time: the seconds-units digit has its top-left corner at (250, 61) when hours show; the other
// places count leftwards from it. Without hours the whole group moves 8 pixels left.
constexpr Point kTimeUnits{250, 61};
constexpr int kTimeTensOffset = 12;
constexpr int kTimeColonOffset = 17;
constexpr int kTimeMinuteUnitsOffset = 29;
constexpr int kTimeMinuteTensOffset = 41;
constexpr int kTimeHourColonOffset = 46;
constexpr int kTimeHoursOffset = 58;
constexpr int kTimeShiftWithoutHours = 8;
// The part of the LCD the time can cover (hour digit to the seconds units); cleared before drawing.
constexpr Rect kTimeArea{kTimeUnits.x - kTimeHoursOffset, kTimeUnits.y, kTimeHoursOffset + 12, 20};

// Track number and entry count.
constexpr Point kTrackLabelPos{270, 62};
constexpr Point kTrackTensPos{289, 62};
constexpr Point kTrackUnitsPos{301, 62};
constexpr Point kEntryLabelPos{319, 62};
constexpr Point kEntryTensPos{336, 62};
constexpr Point kEntryUnitsPos{344, 62};

// Time mode labels; play mode and custom list indicators.
constexpr Point kTimeSubjectPos{153, 61};
constexpr Point kTimeKindPos{153, 70};
constexpr Point kPlayModePos{360, 72};
constexpr Point kCustomListPos{360, 59};

// Our own places, in the LCD left of the time mode labels and right of line 1.
constexpr Point kPlayStatePos{133, 61};
constexpr Point kMutePos{133, 72};
constexpr Point kCddbIndicatorPos{364, 85};

// The no-disc banner: step 0 is the panel's own picture; steps 1..3 take the frame of image 4 at
// y 84 - 28 * step.
constexpr Rect kBannerArea{140, 29, 320, 28};
constexpr int kBannerSteps = 3;
constexpr Rect BannerFrame(int step) { return {0, 84 - 28 * step, 320, 28}; }

// The recessed LCD window of the normal panel (our choice): everything drawn on the display lies
// inside it. Its edges lie on the 8-pixel grid of the JPEG blocks, so the grey metal around it never
// shares a block with the tinted glass; its black rim is the banner's bottom row.
constexpr Rect kLcdWindow{128, 56, 288, 64};

// ---- Places on the compact panel (compact panel coordinates) ----

constexpr Point kLine3Origin{12, 12};
constexpr int kLine3Cells = 19;
// Compact time: minutes and seconds, the seconds-units digit's top-left at (52, 10).
constexpr Point kCompactTimeUnits{52, 10};
constexpr int kCompactTensOffset = 8;
constexpr int kCompactColonOffset = 12;
constexpr int kCompactMinuteUnitsOffset = 20;
constexpr int kCompactMinuteTensOffset = 28;
constexpr Point kCompactTrackTensPos{65, 16};
constexpr Point kCompactTrackUnitsPos{71, 16};
// Its LCD window (our choice), left of the compact buttons, on the sheet's 8-pixel grid
// (sheet x 584..671, y 144..167).
constexpr Rect kCompactLcdWindow{7, 7, 88, 24};

// ---- Front-panel buttons: the panel pixels under them are their picture ----
// Every identifier once; 29 of them on the normal panel, 10 on the compact one.

struct ButtonPlace {
  int id;
  Rect normal;   // empty when the button is not on the normal panel
  Rect compact;  // empty when the button is not on the compact panel
};

constexpr Rect kNone{0, 0, 0, 0};
constexpr std::array<ButtonPlace, 30> kButtons{{
    {101, {22, 65, 28, 19}, kNone},  {102, {53, 65, 28, 19}, kNone},  {103, {84, 65, 28, 19}, kNone},
    {104, {22, 87, 28, 19}, kNone},  {105, {53, 87, 28, 19}, kNone},  {106, {84, 87, 28, 19}, kNone},
    {107, {22, 109, 28, 19}, kNone}, {108, {53, 109, 28, 19}, kNone}, {109, {84, 109, 28, 19}, kNone},
    {110, {22, 131, 28, 19}, kNone}, {111, {53, 131, 28, 19}, kNone}, {129, {84, 131, 28, 19}, kNone},
    {112, {122, 126, 65, 25}, {101, 9, 23, 18}},
    {113, {191, 126, 50, 25}, {126, 9, 18, 18}},
    {114, {245, 126, 50, 25}, {146, 9, 18, 18}},
    {115, {302, 126, 56, 25}, {166, 9, 19, 18}},
    {116, {361, 126, 56, 25}, {187, 9, 19, 18}},
    {117, {424, 54, 91, 23}, kNone},
    {118, {424, 82, 44, 21}, kNone},
    {119, {424, 106, 44, 21}, kNone},
    {122, {424, 130, 44, 21}, kNone},
    {120, {471, 82, 44, 21}, kNone},
    {121, {471, 106, 44, 21}, kNone},
    {123, {471, 130, 44, 21}, kNone},
    {124, {486, 25, 36, 18}, {212, 9, 18, 18}},
    {128, {527, 25, 24, 18}, kNone},
    {130, kNone, {261, 9, 18, 18}},
    {125, {524, 54, 34, 23}, {281, 9, 20, 18}},
    {126, {524, 82, 34, 34}, {236, 6, 19, 12}},
    {127, {524, 114, 34, 35}, {236, 18, 19, 12}},
}};

// ---- Tinted rectangles ----

constexpr std::array<TintRect, 2> kSheetTint{{{24, 67, 111, 149}, {124, 0, 999, 170}}};
constexpr std::array<TintRect, 10> kDialogTint{{
    {0, 0, 36, 20},
    {0, 23, 69, 74},
    {151, 3, 192, 20},
    {344, 0, 370, 53},
    {687, 1, 783, 16},
    {711, 39, 736, 53},
    {687, 57, 783, 74},
    {711, 99, 736, 115},
    {403, 66, 425, 86},
    {438, 80, 508, 114},
}};

// ---- Image 5: the dialogs' control sprites ----
// Lit parts sit in the tinted rectangles (so they take the display hue), their neutral
// counterparts beside them.
constexpr Rect kDlgBadge{0, 0, 36, 20};            // tinted: a small lit display reading "CD"
constexpr Rect kDlgDiscEmblem{0, 23, 69, 51};      // tinted: a glowing disc for page headers
constexpr Rect kDlgHeaderPlate{72, 23, 238, 51};   // neutral brushed plate behind a page header
constexpr Rect kDlgToggleOff{100, 3, 41, 17};      // neutral: a switch in its off position
constexpr Rect kDlgToggleOn{151, 3, 41, 17};       // tinted: the switch on, its track lit
constexpr Rect kDlgCheckOff{314, 5, 16, 16};       // neutral check box
constexpr Rect kDlgRadioOff{314, 32, 16, 16};      // neutral radio button
constexpr Rect kDlgCheckOn{349, 5, 16, 16};        // tinted: checked
constexpr Rect kDlgRadioOn{349, 32, 16, 16};       // tinted: chosen
constexpr Rect kDlgProgressTrough{583, 1, 96, 15};  // neutral
constexpr Rect kDlgProgressFill{687, 1, 96, 15};    // tinted
constexpr Rect kDlgSliderGroove{583, 39, 120, 14};  // neutral
constexpr Rect kDlgSliderKnob{711, 39, 25, 14};     // tinted
constexpr Rect kDlgTabIdle{583, 57, 96, 17};        // neutral page tab
constexpr Rect kDlgTabActive{687, 57, 96, 17};      // tinted: the shown page's tab, lit underline
constexpr Rect kDlgSpinIdle{680, 99, 25, 16};       // neutral up/down pair
constexpr Rect kDlgSpinLit{711, 99, 25, 16};        // tinted: pressed
constexpr Rect kDlgBusyIdle{374, 66, 22, 20};       // neutral disc of the busy indicator
constexpr Rect kDlgBusyLit{403, 66, 22, 20};        // tinted: the turning disc lit
constexpr Rect kDlgButton{438, 40, 70, 34};         // neutral push button face
constexpr Rect kDlgButtonDefault{438, 80, 70, 34};  // tinted: the default button, lit rim
constexpr Rect kDlgButtonPressed{512, 80, 70, 34};  // neutral, pressed in

// ---- Every sprite of a sheet, named, for checks and for the generator ----

struct NamedRect {
  std::string name;
  Rect rect;
};

// Image 24: the two panels and every sprite above (glyphs up to the glyph table's count).
std::vector<NamedRect> SheetSprites();
// Image 5: every control sprite above.
std::vector<NamedRect> DialogSprites();

// Parts of the sheet drawn in neutral grey only (the panels around their LCD windows): after the
// JPEG round trip every pixel there must still count as grey, so no hue ever colours the metal.
std::vector<Rect> SheetNeutralAreas();

}  // namespace kv::skin
