#include <gtest/gtest.h>

#include <map>

#include "tests/playback/engine_fixture.h"
#include "tools/kvcd/terminal_keys.h"

namespace kv::kvcd {
namespace {

using playback::PlayerKey;

// A plain key as the terminal types it.
TerminalKey Typed(char c) { return {*playback::KeyFromChar(c), false}; }

struct ParseCase {
  const char* name;
  std::string input;
  std::vector<TerminalKey> keys;
  std::string left;  // what waits for the next read
};

TEST(TerminalKeysTest, WholeSequencesBecomeOneKeyOrNone) {
  const PlayerKey right = PlayerKey::ScanForward;
  const std::vector<ParseCase> cases = {
      {"arrows", "\033[A\033[B\033[C\033[D",
       {{PlayerKey::VolumeUp, true}, {PlayerKey::VolumeDown, true}, {right, true}, {PlayerKey::ScanBackward, true}},
       ""},
      {"application-mode arrow", "\033OC", {{right, true}}, ""},
      {"ctrl-right is not track 5", "\033[1;5C", {}, ""},
      {"shift-up then a track digit", "\033[1;2A3", {Typed('3')}, ""},
      {"F5 to F8 are not tracks", "\033[15~\033[17~\033[18~\033[19~", {}, ""},
      {"unfinished sequence waits", "\033[1;5", {}, "\033[1;5"},
      {"unfinished introducer waits", "\033[", {}, "\033["},
      {"alt with a key is dropped", "\033s", {}, ""},
      {"lone escape is dropped", "\033", {}, ""},
      {"control byte breaks a sequence", "\033[1\n", {Typed('\n')}, ""},
      {"overlong sequence is dropped", "\033[" + std::string(40, '1'), {}, ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pending = c.input;
    std::vector<TerminalKey> keys;
    ParseTerminalKeys(pending, keys);
    ASSERT_EQ(keys.size(), c.keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].key, c.keys[i].key) << i;
      EXPECT_EQ(keys[i].holdable, c.keys[i].holdable) << i;
    }
    EXPECT_EQ(pending, c.left);
  }
}

TEST(TerminalKeysTest, SequenceSplitAcrossReadsCompletesOnTheNextRead) {
  std::string pending = "\033[1;";
  std::vector<TerminalKey> keys;
  ParseTerminalKeys(pending, keys);
  EXPECT_TRUE(keys.empty());
  pending += "5C\033[";
  ParseTerminalKeys(pending, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(pending, "\033[");
  pending += "C";
  ParseTerminalKeys(pending, keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, PlayerKey::ScanForward);
  EXPECT_TRUE(pending.empty());
}

// The play loop's order every 100 ms: the keys read, the guess checked, the buttons' repeats, then
// the drive and the engine.
struct HeldKeyTest : playback::fakes::EngineFixture {
  void Play(const std::map<long long, TerminalKey>& typed, long long untilMs) {
    playback::KeyboardButtons keys(*engine);
    HeldKeyGuess guess(keys);
    for (long long now = 0; now <= untilMs; now += 100) {
      if (auto it = typed.find(now); it != typed.end()) guess.Feed(it->second, now);
      guess.Check(now);
      keys.Tick(100);
      RunTicks(1);
    }
    guess.LetGo();
  }
  // An arrow key that goes down at 0 and auto-repeats every 100 ms from `firstRepeatMs` to `lastRepeatMs`.
  static std::map<long long, TerminalKey> Held(PlayerKey key, long long firstRepeatMs, long long lastRepeatMs) {
    std::map<long long, TerminalKey> typed = {{0, {key, true}}};
    for (long long at = firstRepeatMs; at <= lastRepeatMs; at += 100) typed[at] = {key, true};
    return typed;
  }
};

TEST_F(HeldKeyTest, ATappedArrowIsAClick) {
  settings.volume = 50;
  Start(playback::fakes::EvenDisc(3, 30));
  Play({{0, {PlayerKey::ScanForward, true}}}, 2000);
  EXPECT_EQ(engine->CurrentIndex(), 1);  // Next, not a scan
  EXPECT_EQ(drive->Mode(), playback::DriveMode::Playing);
  Play({{0, {PlayerKey::VolumeUp, true}}}, 2000);
  EXPECT_EQ(engine->Volume()->Level(), 51);  // one step, no repeats
}

TEST_F(HeldKeyTest, AHeldArrowRepeatsFromItsOriginalPressWhateverTheTerminalsDelay) {
  // Pressed at 0, repeats from 600 ms to the tick after its auto-repeats stop (1000 ms): the press
  // and 7 repeats are 8 steps of 1, whether the terminal starts repeating at 500 ms or at 700 ms.
  for (long long firstRepeat : {500, 700}) {
    SCOPED_TRACE(firstRepeat);
    settings.volume = 50;
    Start(playback::fakes::EvenDisc(3, 30));
    Play(Held(PlayerKey::VolumeUp, firstRepeat, 1000), 3000);
    EXPECT_EQ(engine->Volume()->Level(), 58);
  }
}

TEST_F(HeldKeyTest, AHeldForwardScansAndStaysInTheTrack) {
  Start(playback::fakes::EvenDisc(3, 300));
  Play(Held(PlayerKey::ScanForward, 500, 3000), 4000);
  EXPECT_EQ(engine->CurrentIndex(), 0);
  EXPECT_GT(engine->ElapsedMinutes() * 60 + engine->ElapsedSeconds(), 10);  // scanned well ahead of the clock
}

}  // namespace
}  // namespace kv::kvcd
