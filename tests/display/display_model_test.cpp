/*
 * Drives DisplayModel with engine states from the probe and checks what it shows: line texts, each
 * part's sprite copies with their sheet, source and target, and the change mask. The usual order
 * is Apply a state, call TakeChanges to clear what piled up, then Tick and read Shown, Find or
 * TakeChanges again. SetCompact and SetScroll switch the panel's form between Applies.
 * DisplayContent is checked through the boolean its own Tick returns.
 */
#include "player/display/display_model.h"

#include <gtest/gtest.h>

#include <functional>

#include "player/display/display_composer.h"
#include "player/skin/glyph_table.h"
#include "tests/display/display_probe.h"

namespace kv::display {
namespace {

using playback::DisplayState;

using probe::GlyphsOf;
using probe::Playing;

TEST(DisplayModel, TemporaryMessageHoldsBackTheOtherLinesUntilItEnds) {
  DisplayModel model;
  model.Apply(Playing(0));
  DisplayState s = Playing(0);
  s.message = "Goto track 2_";
  s.tensDigit = 2;
  s.line2 = "Track 5 (3:00)";  // arrives while the message shows
  model.Apply(s);
  EXPECT_EQ(model.Shown().line1, "Goto track 2_      ");  // 19 cells beside the entry indicator
  EXPECT_EQ(model.Shown().line2, "Album" + std::string(25, ' '));
  s.message.clear();
  s.tensDigit = 0;
  model.Apply(s);
  EXPECT_EQ(model.Shown().line1, "Artist" + std::string(17, ' '));
  EXPECT_EQ(model.Shown().line2, "Track 5 (3:00)" + std::string(16, ' '));
}

TEST(DisplayModel, LineOneGivesFourCellsToTheIndicatorBesideIt) {
  struct Case { const char* what; int tens; bool cddb; size_t cells; bool indicator; };
  const Case cases[] = {
      {"nothing beside it", 0, false, 23, false},
      {"a track number being entered", 2, false, 19, true},
      {"a CDDB lookup", 0, true, 19, true},
  };
  for (const Case& c : cases) {
    DisplayModel model;
    DisplayState s = Playing(0);
    s.tensDigit = c.tens;
    s.cddbActive = c.cddb;
    model.Apply(s);
    EXPECT_EQ(model.Shown().line1.size(), c.cells) << c.what;
    // One glyph copy per cell, blanks included, so the copy count equals the cell count.
    EXPECT_EQ(model.Find(kLine1)->copies.size(), c.cells) << c.what;
    EXPECT_EQ(model.Find(kLine1)->area.w, static_cast<int>(c.cells) * 12) << c.what;
    EXPECT_EQ(!model.Find(kLineIndicator)->copies.empty(), c.indicator) << c.what;
  }
}

// The indicator's source steps through the kCddbFrameCount frames one per tick, and after a full
// round it is back at the first.
TEST(DisplayModel, CddbIndicatorTurnsEveryTick) {
  DisplayModel model;
  DisplayState s = Playing(0);
  s.cddbActive = true;
  model.Apply(s);
  std::vector<skin::Rect> frames;
  for (int i = 0; i < skin::kCddbFrameCount + 1; ++i) {
    frames.push_back(model.Find(kLineIndicator)->copies.at(0).source);
    // Clears the pending mask, so the next TakeChanges holds only what this Tick changed.
    model.TakeChanges();
    model.Tick();
    EXPECT_TRUE(model.TakeChanges().parts & kLineIndicator) << "tick " << i;
  }
  for (int i = 0; i < skin::kCddbFrameCount; ++i) EXPECT_EQ(frames[static_cast<size_t>(i)], skin::CddbFrameSprite(i));
  EXPECT_EQ(frames.back(), frames.front());
}

// With no disc, bannerStep climbs 1, 2, 3 over three ticks and holds at 3. Once a disc plays it
// falls 2, 1, 0 and rests at 0.
TEST(DisplayModel, NoDiscBannerSlidesInAndOutOverThreeTicks) {
  DisplayModel model;
  DisplayState s;
  s.noDisc = true;
  model.Apply(s);
  std::vector<int> steps;
  for (int i = 0; i < 4; ++i) {
    model.Tick();
    steps.push_back(model.Shown().bannerStep);
  }
  s = Playing(0);
  model.Apply(s);
  for (int i = 0; i < 4; ++i) {
    model.Tick();
    steps.push_back(model.Shown().bannerStep);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 3, 2, 1, 0, 0}));
  // Each step shows its frame of the banner picture, none the panel's own picture.
  DisplayModel banner;
  // A default state brings the banner in as well, as the step frames checked below show.
  banner.Apply(DisplayState{});
  for (int step = 1; step <= 3; ++step) {
    banner.Tick();
    const PartDrawing* part = banner.Find(kBanner);
    ASSERT_EQ(part->copies.size(), 1u);
    EXPECT_EQ(part->copies[0].sheet, SpriteSheet::Banner);
    // Step n takes the 28-pixel row at 84 - 28n of the banner sheet (56, 28, 0 for steps 1 to 3),
    // always drawn at (140, 29).
    EXPECT_EQ(part->copies[0].source, (skin::Rect{0, 84 - 28 * step, 320, 28}));
    EXPECT_EQ(part->copies[0].target, (skin::Point{140, 29}));
  }
  // By now model has slid its banner out, so the part has no copies.
  EXPECT_TRUE(model.Find(kBanner)->copies.empty());
}

// The lamps are lit from Apply for five ticks, then dark for five, so five ticks make the half
// second. A paused player that is not playing keeps the play lamp dark.
TEST(DisplayModel, PauseAndMuteBlinkHalfASecondOnHalfASecondOff) {
  DisplayModel model;
  DisplayState s = Playing(0);
  s.playing = false;
  s.paused = true;
  s.muted = true;
  model.Apply(s);
  std::string pause, mute;
  for (int i = 0; i < 12; ++i) {
    pause += model.Shown().pauseLit ? '#' : '.';
    mute += model.Shown().muteLit ? '#' : '.';
    model.Tick();
  }
  EXPECT_EQ(pause, "#####.....##");
  EXPECT_EQ(mute, "#####.....##");
  EXPECT_FALSE(model.Shown().playLit);
}

// TakeChanges hands back the part bits, the rectangles to redraw and whole for a full redraw, and
// clears them, so a second call after a quiet tick is empty.
TEST(DisplayModel, ChangeMaskNamesOnlyWhatChanged) {
  DisplayModel model;
  model.Apply(Playing(83));
  model.TakeChanges();

  model.Tick();  // nothing moves: short texts, no blinking, no banner
  DisplayModel::Changes none = model.TakeChanges();
  EXPECT_EQ(none.parts, 0u);
  EXPECT_TRUE(none.areas.empty());

  DisplayState next = Playing(84);
  model.Apply(next);
  DisplayModel::Changes time = model.TakeChanges();
  // A one-second step touches only the time part and redraws only its area.
  EXPECT_EQ(time.parts, static_cast<unsigned>(kTime));
  EXPECT_EQ(time.areas, std::vector<skin::Rect>{skin::kTimeArea});
  EXPECT_FALSE(time.whole);

  next.windowTitle = "1:24 (03) - KV-CDPlayer";
  model.Apply(next);
  DisplayModel::Changes title = model.TakeChanges();
  // The window title sets its bit but has no panel rectangle to redraw.
  EXPECT_EQ(title.parts, static_cast<unsigned>(kWindowTitle));
  EXPECT_TRUE(title.areas.empty());

  next.tensDigit = 1;  // line 1 shrinks, the indicator appears
  model.Apply(next);
  DisplayModel::Changes entry = model.TakeChanges();
  EXPECT_EQ(entry.parts, static_cast<unsigned>(kLine1 | kLineIndicator));
  EXPECT_EQ(entry.areas.size(), 3u);  // line 1 before and after, and the indicator

  model.SetCompact(true);
  DisplayModel::Changes compact = model.TakeChanges();
  EXPECT_TRUE(compact.whole);
  EXPECT_EQ(compact.parts & kLine3, static_cast<unsigned>(kLine3));
}

// 26 characters on 23 cells: twelve pause steps of three ticks each take ticks 1 to 36, and the
// steps after them move on ticks 39, 42 and 45. No other part is flagged meanwhile.
TEST(DisplayModel, ScrollingRedrawsOnlyTheLinesThatMoveEveryThirdTick) {
  DisplayModel model;
  DisplayState s = Playing(0);
  s.line1 = "An artist with a long name";  // 26 characters on 23 cells
  model.Apply(s);
  model.TakeChanges();
  std::string moves;
  for (int tick = 1; tick <= 12 * 3 + 9; ++tick) {
    model.Tick();
    const unsigned parts = model.TakeChanges().parts;
    EXPECT_EQ(parts & ~static_cast<unsigned>(kLine1), 0u) << "tick " << tick;
    moves += parts & kLine1 ? 'x' : '.';
  }
  // Twelve steps of pause (36 ticks), then one character every third tick.
  EXPECT_EQ(moves, std::string(38, '.') + "x..x..x");
  // Three steps have dropped "An " from the front.
  EXPECT_EQ(model.Shown().line1, "artist with a long name");

  DisplayModel still;
  // Set before Apply, this keeps a long line at its start, cut to 23 cells however many ticks
  // pass.
  still.SetScroll(false);
  still.Apply(s);
  for (int tick = 0; tick < 60; ++tick) still.Tick();
  EXPECT_EQ(still.Shown().line1, "An artist with a long n");
}

TEST(DisplayModel, AccentedLettersShowTheirBaseLetters) {
  DisplayModel model;
  DisplayState s = Playing(0);
  // Windows-1252 bytes for accented letters; the glyph copies use the base letter of each.
  s.line1 = "Caf\xE9 No\xEBl";
  s.line2 = "\xC0 la fa\xE7on de \xC9lo\xEFse";
  model.Apply(s);
  // true reads the copies against the large line-1 font, false against the small line-2 font.
  EXPECT_EQ(GlyphsOf(*model.Find(kLine1), true), "Cafe Noel" + std::string(14, ' '));
  EXPECT_EQ(GlyphsOf(*model.Find(kLine2), false), "A la facon de Eloise" + std::string(10, ' '));
  // The shown text itself keeps the letters, for a terminal that can print them.
  EXPECT_EQ(model.Shown().line1.substr(0, 9), "Caf\xE9 No\xEBl");
}

TEST(DisplayModel, SpritesStandWhereThePanelPutsThem) {
  DisplayModel model;
  // With this state, the probe's Playing plays track 3 of 12.
  model.Apply(Playing(83));  // track 3 of 12 at 1:23
  const PartDrawing* time = model.Find(kTime);
  ASSERT_FALSE(time->copies.empty());
  EXPECT_EQ(time->copies.back().target, (skin::Point{242, 61}));
  EXPECT_EQ(time->copies.back().source, skin::TimeDigitSprite(3));
  EXPECT_EQ(time->copies.front().source, skin::kBlankDigitSprite);  // minutes tens left out

  DisplayState hours = Playing(3723);
  model.Apply(hours);
  EXPECT_EQ(model.Find(kTime)->copies.back().target, (skin::Point{250, 61}));

  const PartDrawing* number = model.Find(kTrackNumber);
  // Returns the source drawn at a point, or an empty Rect when no copy stands there.
  auto at = [&](skin::Point p) {
    for (const SpriteCopy& c : number->copies)
      if (c.target == p) return c.source;
    return skin::Rect{};
  };
  // The track-number part also carries the entry count in compact digits and both labels. Track 3
  // shows as 3 then a blank; 12 entries show as 1 and 2.
  EXPECT_EQ(at({289, 62}), skin::TimeDigitSprite(3));
  EXPECT_EQ(at({301, 62}), skin::kBlankDigitSprite);
  EXPECT_EQ(at({336, 62}), skin::CompactDigitSprite(1));
  EXPECT_EQ(at({344, 62}), skin::CompactDigitSprite(2));
  EXPECT_EQ(at({270, 62}), skin::kTrackLabelSprite);
  EXPECT_EQ(at({319, 62}), skin::kEntryLabelSprite);
  // Every copy stays inside its part's place.
  for (const PartDrawing& part : model.Drawings())
    for (const SpriteCopy& c : part.copies)
      EXPECT_TRUE(part.area.Contains(skin::At(c.target, c.source.size()))) << "part " << part.part;
}

// In these cases the label is two copies, subject then kind. Modes 0 to 2 are track elapsed,
// remaining and total, mode 3 is disc elapsed, and modes 4 and 5 with a custom list are that
// list's remaining and total.
TEST(DisplayModel, TimeModeLabelAndIndicators) {
  struct Case { int mode; bool list; skin::TimeSubject subject; skin::TimeKind kind; };
  const Case cases[] = {
      {0, false, skin::TimeSubject::Track, skin::TimeKind::Elapsed},
      {1, false, skin::TimeSubject::Track, skin::TimeKind::Remaining},
      {2, true, skin::TimeSubject::Track, skin::TimeKind::Total},
      {3, false, skin::TimeSubject::Disc, skin::TimeKind::Elapsed},
      {4, true, skin::TimeSubject::CustomList, skin::TimeKind::Remaining},
      {5, true, skin::TimeSubject::CustomList, skin::TimeKind::Total},
  };
  for (const Case& c : cases) {
    DisplayModel model;
    DisplayState s = Playing(0);
    s.timeMode = c.mode;
    s.customPlayList = c.list;
    s.playMode = playback::PlayMode::Shuffle;
    model.Apply(s);
    const PartDrawing* label = model.Find(kTimeLabel);
    ASSERT_EQ(label->copies.size(), 2u);
    EXPECT_EQ(label->copies[0].source, skin::TimeSubjectSprite(c.subject)) << c.mode;
    EXPECT_EQ(label->copies[1].source, skin::TimeKindSprite(c.kind)) << c.mode;
    EXPECT_EQ(model.Find(kCustomList)->copies.size(), c.list ? 1u : 0u);
    // Shuffle shows PlayModeSprite index 3 whatever the time mode.
    EXPECT_EQ(model.Find(kPlayMode)->copies.at(0).source, skin::PlayModeSprite(3));
  }
}

TEST(DisplayModel, CompactPanelShowsTextOrTimeAndTrack) {
  DisplayModel model;
  model.SetCompact(true);
  DisplayState s = Playing(83);
  model.Apply(s);
  EXPECT_TRUE(model.Find(kLine3)->copies.empty());
  EXPECT_EQ(model.Find(kTime)->copies.size(), 5u);
  EXPECT_EQ(model.Find(kTime)->copies.back().target, (skin::Point{52, 10}));
  EXPECT_EQ(model.Find(kTrackNumber)->copies.front().source, skin::SmallDigitSprite(0));
  EXPECT_EQ(model.Find(kLine1), nullptr);

  s.message = "Vol  50";
  model.Apply(s);
  EXPECT_EQ(GlyphsOf(*model.Find(kLine3), false).substr(0, 7), "Vol  50");
  EXPECT_TRUE(model.Find(kTime)->copies.empty());
  // Line 3 keeps to the compact display, clear of the buttons.
  EXPECT_TRUE(skin::kCompactLcdWindow.Contains(model.Find(kLine3)->area));

  DisplayState none;
  none.line3 = "No disc";
  model.Apply(none);
  EXPECT_EQ(GlyphsOf(*model.Find(kLine3), false).substr(0, 8), "No disc ");
}

}  // namespace
}  // namespace kv::display

namespace kv::display {
namespace {

// Tick returns true only when something shown changed. The banner moves on ticks 1 to 3, the pause
// lamp turns on ticks 5 and 10, the CDDB frame turns every tick, and a 30-character title steps on
// every third tick.
TEST(DisplayContent, ATickSaysWhetherAnythingShownMoved) {
  struct Case { const char* what; std::function<void(playback::DisplayState&)> set; std::string moves; };
  const Case cases[] = {
      {"a quiet display", [](playback::DisplayState&) {}, "............"},
      {"the banner sliding in", [](playback::DisplayState& s) { s.noDisc = true; }, "xxx........."},
      {"a paused player blinking", [](playback::DisplayState& s) { s.paused = true; }, "....x....x.."},
      {"a CDDB lookup turning", [](playback::DisplayState& s) { s.cddbActive = true; }, "xxxxxxxxxxxx"},
      // A long line steps every third tick, also through its pause at the start.
      {"a long title", [](playback::DisplayState& s) { s.line1 = std::string(30, 'x'); }, "..x..x..x..x"},
  };
  for (const Case& c : cases) {
    DisplayContent content;
    playback::DisplayState s = probe::Playing(0);
    c.set(s);
    content.Apply(s);
    std::string moves;
    // Twelve ticks cover a whole banner slide and more than one blink period.
    for (int i = 0; i < 12; ++i) moves += content.Tick() ? 'x' : '.';
    EXPECT_EQ(moves, c.moves) << c.what;
  }
}

}  // namespace
}  // namespace kv::display

namespace kv::display {
namespace {

TEST(DisplayModel, ATitleOf23CharactersStandsOneOf24Scrolls) {
  struct Case { std::string title; bool scrolls; };
  const Case cases[] = {
      {"Twenty-three characters", false},   // 23
      {"Twenty-four characters!!", true},   // 24
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.title.size(), c.scrolls ? 24u : 23u);
    DisplayModel model;
    playback::DisplayState s = probe::Playing(0);
    s.line1 = c.title;
    model.Apply(s);
    model.TakeChanges();
    const std::string first = probe::GlyphsOf(*model.Find(kLine1), true);
    bool moved = false;
    for (int tick = 0; tick < 13 * 3; ++tick) {  // the pause of 12 steps, then one step
      model.Tick();
      // Collects any line-1 change over all the ticks, since TakeChanges clears the mask on each
      // call.
      moved = moved || (model.TakeChanges().parts & kLine1) != 0;
    }
    EXPECT_EQ(moved, c.scrolls) << c.title;
    EXPECT_EQ(first, c.title.substr(0, 23)) << c.title;
    const std::string now = probe::GlyphsOf(*model.Find(kLine1), true);
    EXPECT_EQ(now, c.scrolls ? c.title.substr(1, 23) : c.title) << c.title;
  }
}

}  // namespace
}  // namespace kv::display
