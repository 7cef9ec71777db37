// The terminal view of `kvcd play` and the player window show the same texts for the same engine
// state: both are fed by one engine, ticked together, and compared tick by tick.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/codepage.h"
#include "player/display/display_parts.h"
#include "player/skin/glyph_table.h"
#include "player/ui/panel_widget.h"
#include "player/ui/qt_player_view.h"
#include "tests/display/display_probe.h"
#include "tests/ui/qt_test_app.h"
#include "tools/kvcd/play_terminal.h"
#include "tools/screenshots/panel_scenes.h"

namespace kv::ui {
namespace {

struct TeeView final : playback::PlayerView {
  TeeView(playback::PlayerView& a, playback::PlayerView& b) : first(a), second(b) {}
  void Refresh(const playback::DisplayState& state, unsigned parts) override {
    first.Refresh(state, parts);
    second.Refresh(state, parts);
  }
  bool IsCompact() const override { return first.IsCompact(); }
  playback::PlayerView& first;
  playback::PlayerView& second;
};

// The window's time digits, left to right.
std::string WindowTime(const display::PartDrawing& part) {
  std::string text;
  for (const display::SpriteCopy& c : part.copies) {
    if (c.source == skin::kColonSprite) text += ':';
    else if (c.source == skin::kBlankDigitSprite) text += ' ';
    for (int d = 0; d < 10; ++d)
      if (c.source == skin::TimeDigitSprite(d)) text += static_cast<char>('0' + d);
  }
  return text;
}

// A terminal line (UTF-8) as the glyphs the window would draw for it.
std::string AsGlyphs(const std::string& utf8) {
  std::string glyphs;
  for (char c : platform::Utf8ToAnsi(utf8)) glyphs += skin::GlyphCharacters()[static_cast<size_t>(skin::GlyphOf(c))];
  return glyphs;
}

TEST(SameTexts, TerminalAndWindowShowTheSameCellsTickByTick) {
  test::App();
  PanelWidget panel;
  QtPlayerView window(panel);
  std::FILE* devnull = std::fopen("/dev/null", "w");
  ASSERT_NE(devnull, nullptr);
  {
    kvcd::TerminalView terminal(devnull, true);
    TeeView tee(window, terminal);
    shots::EngineBench bench(tee, [&] {
      window.Tick();
      terminal.Tick();
    }, true);

    int compared = 0;
    auto compare = [&](const char* when) {
      const std::vector<std::string> block = terminal.Block();
      const display::DisplayModel& model = window.Model();
      EXPECT_EQ(display::probe::GlyphsOf(*model.Find(display::kLine1), true), AsGlyphs(block[1])) << when;
      EXPECT_EQ(display::probe::GlyphsOf(*model.Find(display::kLine2), false), AsGlyphs(block[2])) << when;
      const std::string time = WindowTime(*model.Find(display::kTime));
      EXPECT_NE(block[0].find(" " + time), std::string::npos) << when << ": " << block[0] << " vs [" << time << "]";
      ++compared;
    };
    auto run = [&](int ticks, const char* when) {
      for (int i = 0; i < ticks; ++i) {
        bench.Ticks(1);
        compare(when);
      }
    };
    bench.PlayAt(3, 5);
    compare("playing");
    bench.Engine().SetTitleMode(1);  // disc title and track text
    run(5, "title mode 1");
    bench.Engine().GoToEntry(5);     // "Café Noël (4:03)": accented letters
    run(5, "accented track title");
    bench.Engine().GoToEntry(8);     // a track text longer than line 2: it scrolls
    run(150, "scrolling");
    bench.Engine().Over10Button();   // "Goto track 1_" beside the entry indicator
    run(60, "track entry");
    bench.Engine().SetTitleMode(2);
    bench.Engine().VolumeUp();
    run(3, "volume held");
    bench.Engine().VolumeReleased();
    run(40, "volume released");
    bench.Engine().GoToEntry(10);    // "Long Road (5:31)" with the artist
    bench.Engine().Pause();
    run(20, "paused");
    EXPECT_GT(compared, 100);
  }
  std::fclose(devnull);
}

}  // namespace
}  // namespace kv::ui
