/*
 * Builds, from a ShownDisplay, the list of PartDrawing records the window paints: each part gets
 * the panel rectangle it owns and the sprite copies to put there. ComposeDisplay picks
 * ComposeNormal or ComposeCompact by the compact flag, and each pushes its parts in a fixed order,
 * so two results of the same panel can be compared index by index. Digit groups come from
 * digit_layout's cell functions and become sheet rectangles through DigitSprite. Text lines go
 * through TextCopies, one glyph per character. A part with no copies still carries its area, so
 * the panel's own picture shows there.
 */
#include "player/display/display_composer.h"

#include <algorithm>

#include "player/skin/glyph_table.h"

namespace kv::display {
namespace {

using skin::At;
using skin::Point;
using skin::Rect;

// Takes the larger left and top edges and the smaller right and bottom edges; when these leave no
// positive width or height, the rectangles miss or only touch, and an empty Rect is returned.
Rect Intersection(const Rect& a, const Rect& b) {
  const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const int right = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
  if (right <= x || bottom <= y) return {};
  return {x, y, right - x, bottom - y};
}

SpriteCopy Copy(const Rect& source, Point target) { return {SpriteSheet::Panel, source, target}; }

void AddDigits(std::vector<SpriteCopy>& copies, const std::vector<DigitCell>& cells) {
  for (const DigitCell& c : cells) copies.push_back(Copy(DigitSprite(c), {c.x, c.y}));
}

// The area a group of digit cells covers.
Rect DigitsArea(const std::vector<DigitCell>& cells) {
  // Starts empty, takes the first cell's rectangle as it is, then widens to the bounding box of
  // each further cell; an empty cell list gives an empty area.
  Rect area;
  for (const DigitCell& c : cells) {
    const Rect r = At({c.x, c.y}, DigitSprite(c).size());
    if (area.empty()) {
      area = r;
      continue;
    }
    const int x = std::min(area.x, r.x), y = std::min(area.y, r.y);
    area = {x, y, std::max(area.right(), r.right()) - x, std::max(area.bottom(), r.bottom()) - y};
  }
  return area;
}

skin::TimeSubject Subject(TimeLabelRow row) {
  switch (row) {
    case TimeLabelRow::Disc:
      return skin::TimeSubject::Disc;
    case TimeLabelRow::List:
      return skin::TimeSubject::CustomList;
    default:
      return skin::TimeSubject::Track;
  }
}

skin::TimeKind Kind(TimeLabelColumn column) {
  switch (column) {
    case TimeLabelColumn::Remaining:
      return skin::TimeKind::Remaining;
    case TimeLabelColumn::Total:
      return skin::TimeKind::Total;
    default:
      return skin::TimeKind::Elapsed;
  }
}

// Beside line 1: the turning CDDB disc, or the tens digit being entered followed by a blank digit,
// centred in the same place.
PartDrawing LineIndicator(const ShownDisplay& s) {
  // The area is the CDDB frame's place even when nothing is drawn, so hiding the indicator still
  // repaints that place; when both are set, the CDDB frame wins over the entry digit.
  PartDrawing d{kLineIndicator, At(skin::kCddbIndicatorPos, skin::kCddbFrameSize), {}};
  if (s.cddbFrame >= 0) {
    d.copies.push_back(Copy(skin::CddbFrameSprite(s.cddbFrame % skin::kCddbFrameCount), skin::kCddbIndicatorPos));
  } else if (s.trackEntryDigit > 0) {
    const skin::Size digit = skin::kCompactDigitSize;
    // The two medium digits are centred in the frame area: for example, a 20 x 20 area and 8 x 14
    // digits put the pair 2 pixels right and 3 pixels down from the area's corner.
    const int x = d.area.x + (d.area.w - 2 * digit.w) / 2;
    const int y = d.area.y + (d.area.h - digit.h) / 2;
    // Only the ones digit of trackEntryDigit is drawn, and the blank cell after it holds the place
    // of the digit still to come.
    AddDigits(d.copies, {{x, y, s.trackEntryDigit % 10, DigitFont::Medium},
                         {x + digit.w, y, DigitCell::kBlank, DigitFont::Medium}});
  }
  return d;
}

std::vector<PartDrawing> ComposeNormal(const ShownDisplay& s) {
  using namespace skin;
  std::vector<PartDrawing> parts;
  parts.reserve(13);
  const int line1Cells = static_cast<int>(s.line1.size());
  parts.push_back({kLine1, At(kLine1Origin, {line1Cells * kLine1GlyphSize.w, kLine1GlyphSize.h}),
                   TextCopies(s.line1, kLine1Origin, true)});
  parts.push_back({kLine2, At(kLine2Origin, {kLine2Cells * kLine2GlyphSize.w, kLine2GlyphSize.h}),
                   TextCopies(s.line2, kLine2Origin, false)});

  PartDrawing mode{kPlayMode, At(kPlayModePos, kPlayModeSize), {}};
  mode.copies.push_back(Copy(PlayModeSprite(static_cast<int>(s.playMode)), kPlayModePos));
  parts.push_back(mode);

  PartDrawing list{kCustomList, At(kCustomListPos, kCustomListSize), {}};
  if (s.customList) list.copies.push_back(Copy(kCustomListSprite, kCustomListPos));
  parts.push_back(list);

  PartDrawing state{kPlayState, At(kPlayStatePos, kStateIconSize), {}};
  // Play and pause share one place; pause is copied after play, so it would lie on top if both
  // were set.
  if (s.playLit) state.copies.push_back(Copy(kPlayingSprite, kPlayStatePos));
  if (s.pauseLit) state.copies.push_back(Copy(kPausedSprite, kPlayStatePos));
  parts.push_back(state);

  PartDrawing time{kTime, kTimeArea, {}};
  AddDigits(time.copies, NormalTime(s.timeSeconds));
  parts.push_back(time);

  const Rect labels{kTimeSubjectPos.x, kTimeSubjectPos.y, kTimeLabelSize.w,
                    kTimeKindPos.y + kTimeLabelSize.h - kTimeSubjectPos.y};
  parts.push_back({kTimeLabel, labels,
                   {Copy(TimeSubjectSprite(Subject(s.labelRow)), kTimeSubjectPos),
                    Copy(TimeKindSprite(Kind(s.labelColumn)), kTimeKindPos)}});

  PartDrawing banner{kBanner, kBannerArea, {}};
  // The step is clamped to kBannerSteps, so a larger value shows the last frame; these copies come
  // from the banner sheet, not the panel.
  if (s.bannerStep > 0)
    banner.copies.push_back({SpriteSheet::Banner, BannerFrame(std::min(s.bannerStep, kBannerSteps)),
                             kBannerArea.origin()});
  parts.push_back(banner);

  const std::vector<DigitCell> track = NormalTrackNumber(s.trackNumber);
  const std::vector<DigitCell> count = NormalEntryCount(s.entryCount);
  // The track-number area runs from the track label to the right edge of the entry-count digits,
  // so both labels and both numbers lie inside it; its height is one large digit's.
  const Rect digits = DigitsArea(count);
  PartDrawing number{kTrackNumber,
                     {kTrackLabelPos.x, kTrackLabelPos.y, digits.right() - kTrackLabelPos.x, kDigitSize.h},
                     {}};
  if (s.audioDisc) {
    number.copies.push_back(Copy(kTrackLabelSprite, kTrackLabelPos));
    number.copies.push_back(Copy(kEntryLabelSprite, kEntryLabelPos));
  }
  AddDigits(number.copies, track);
  AddDigits(number.copies, count);
  parts.push_back(number);

  PartDrawing mute{kMute, At(kMutePos, kStateIconSize), {}};
  if (s.muteLit) mute.copies.push_back(Copy(kMuteSprite, kMutePos));
  parts.push_back(mute);

  parts.push_back(LineIndicator(s));
  // The window title has no pixels, only an empty area and no copies; DisplayModel notices its
  // changes by comparing the title text.
  parts.push_back({kWindowTitle, {}, {}});
  return parts;
}

std::vector<PartDrawing> ComposeCompact(const ShownDisplay& s) {
  using namespace skin;
  std::vector<PartDrawing> parts;
  // Line 3's cells reach past the compact display into the buttons: it shows what fits the display.
  PartDrawing line3{kLine3,
                    Intersection(At(kLine3Origin, {kLine3Cells * kLine2GlyphSize.w, kLine2GlyphSize.h}),
                                 kCompactLcdWindow),
                    {}};
  if (s.compactShowsText) line3.copies = TextCopies(s.line3, kLine3Origin, false);
  parts.push_back(line3);

  const std::vector<DigitCell> time = CompactTime(s.timeSeconds);
  PartDrawing timePart{kTime, DigitsArea(time), {}};
  if (!s.compactShowsText) AddDigits(timePart.copies, time);
  parts.push_back(timePart);

  const std::vector<DigitCell> track = CompactTrackNumber(s.trackNumber);
  PartDrawing trackPart{kTrackNumber, DigitsArea(track), {}};
  if (!s.compactShowsText) AddDigits(trackPart.copies, track);
  parts.push_back(trackPart);

  parts.push_back({kWindowTitle, {}, {}});
  return parts;
}

}  // namespace

// Medium and Large give kColon and kBlank their own sprites and pass any other value to the font's
// digit function. Small turns anything outside 0..9, the colon included, into its blank.
skin::Rect DigitSprite(const DigitCell& cell) {
  const int d = cell.digit;
  switch (cell.font) {
    case DigitFont::Medium:
      return d == DigitCell::kColon   ? skin::kCompactColonSprite
             : d == DigitCell::kBlank ? skin::kBlankCompactDigitSprite
                                      : skin::CompactDigitSprite(d);
    case DigitFont::Small:
      // The small digits have no colon of their own.
      return d >= 0 && d <= 9 ? skin::SmallDigitSprite(d) : skin::kBlankSmallDigitSprite;
    default:
      return d == DigitCell::kColon   ? skin::kColonSprite
             : d == DigitCell::kBlank ? skin::kBlankDigitSprite
                                      : skin::TimeDigitSprite(d);
  }
}

std::vector<SpriteCopy> TextCopies(const std::string& cells, skin::Point origin, bool large) {
  std::vector<SpriteCopy> copies;
  copies.reserve(cells.size());
  const int width = large ? skin::kLine1GlyphSize.w : skin::kLine2GlyphSize.w;
  for (size_t i = 0; i < cells.size(); ++i) {
    const int glyph = skin::GlyphOf(cells[i]);
    const skin::Rect source = large ? skin::Line1GlyphSprite(glyph) : skin::Line2GlyphSprite(glyph);
    // Character i lands at origin.x + i * width; with 7-pixel glyphs, the fourth character (i = 3)
    // sits 21 pixels right of origin.
    copies.push_back(Copy(source, {origin.x + static_cast<int>(i) * width, origin.y}));
  }
  return copies;
}

std::vector<PartDrawing> ComposeDisplay(const ShownDisplay& shown) {
  return shown.compact ? ComposeCompact(shown) : ComposeNormal(shown);
}

}  // namespace kv::display
