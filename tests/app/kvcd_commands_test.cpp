// kvcd over the application layer, run as a program: help on every command, one rule for exit
// statuses, and the player's saves counting towards the automatic pack.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/kvcd_runner.h"
#include "tests/support/test_support.h"
#include "tools/demodisc/demo_disc.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {
namespace {

TEST(KvcdCommands, HelpWorksOnEveryCommand) {
  std::vector<std::string> asks;
  for (const Command& c : AllCommands()) {
    asks.push_back(std::string(c.name) + " --help");
    asks.push_back(std::string(c.name) + " -h");
  }
  // After other words too: never taken as an image, a file or a value.
  for (const char* more : {"discid --help", "cddb query --help", "db import --help", "play x.cue --help",
                           "settings set prefs Email --help"})
    asks.push_back(more);
  for (const std::string& args : asks) {
    SCOPED_TRACE(args);
    const test::KvcdRun r = test::RunKvcd(args);
    EXPECT_EQ(r.status, 0);
    const std::string name = args.substr(0, args.find(' '));
    EXPECT_EQ(r.out.rfind("usage: kvcd [--data-dir DIR] " + name + " ", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const test::KvcdRun all = test::RunKvcd("--help");
  EXPECT_EQ(all.status, 0);
  for (const Command& c : AllCommands()) EXPECT_NE(all.out.find(c.usage), std::string::npos) << c.name;
}

// A source that names nothing is a bad argument (2); one that exists but holds no disc or can't be
// read fails (1) with a message naming it.
TEST(KvcdCommands, SourcesFollowOneRuleForTheExitStatus) {
  test::ScratchDir dir;
  std::string error;
  ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "one", {300}, error)) << error;
  test::WriteFile(dir / "notes.txt", "not a disc\n");
  const std::string wav = " --wav '" + (dir / "out.wav").string() + "'";
  struct Case {
    std::string args;
    int status;
    std::string named;  // "" for a usage error
  };
  const std::string notes = (dir / "notes.txt").string();
  const std::string oneTrack = (dir / "one.cue").string();
  const Case cases[] = {
      {"discid '" + (dir / "missing.cue").string() + "'", 2, ""},
      {"play '" + (dir / "missing.cue").string() + "'" + wav, 2, ""},
      {"cddb query '" + (dir / "missing.cue").string() + "'", 2, ""},
      {"discid '" + notes + "'", 1, notes},
      {"play '" + notes + "'" + wav, 1, notes},
      {"cddb query '" + notes + "'", 1, notes},
      {"discid /dev/zero", 1, "/dev/zero"},
      {"play /dev/zero" + wav, 1, "/dev/zero"},
      {"cddb query /dev/zero", 1, "/dev/zero"},
      // One track is no audio disc while "IgnoreOneTrackCD" is on.
      {"play '" + oneTrack + "'" + wav, 1, oneTrack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const test::KvcdRun r = test::RunKvcd(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.args.rfind("play", 0) != 0) {
      EXPECT_EQ(r.out, "");
    }
    if (!c.named.empty()) {
      EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
  }
}

// Every disc `kvcd play` meets is stored, and that append counts towards the automatic pack.
TEST(KvcdCommands, PlayAppendsCountTowardsTheAutomaticPack) {
  test::ScratchDir dir;
  std::string error;
  // Over a minute each: a record with a lead-out of 0 minutes counts as incomplete and is stored again.
  ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "a", {4000, 600}, error)) << error;
  ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "b", {4200, 300, 200}, error)) << error;
  ASSERT_EQ(test::RunKvcd("settings set prefs CddbAutoConnect 0").status, 0);
  const std::string wav = " --wav '" + (dir / "out.wav").string() + "' --seconds 1";
  auto count = [] {
    const std::string out = test::RunKvcd("settings").out;
    const std::size_t at = out.find("misc\\DatabaseAppendCount=");
    return at == std::string::npos ? std::string("?") : out.substr(at + 25, out.find('\n', at) - at - 25);
  };

  test::KvcdRun r = test::RunKvcd("play '" + (dir / "a.cue").string() + "'" + wav);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(), "1");
  ASSERT_EQ(test::RunKvcd("settings set misc DatabaseAppendCount 99").status, 0);
  r = test::RunKvcd("play '" + (dir / "b.cue").string() + "'" + wav);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("kvcd: the database was packed automatically (2 discs)\n"), std::string::npos) << r.err;
  EXPECT_EQ(count(), "0");
  const test::KvcdRun list = test::RunKvcd("db list");
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
  // A disc met again is found, not stored again.
  r = test::RunKvcd("play '" + (dir / "a.cue").string() + "'" + wav);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(), "0");
}

// An import rewrites the database: the count of appends since the last pack starts again from 0.
TEST(KvcdCommands, AnImportStartsTheCountAgain) {
  test::ScratchDir dir;
  ASSERT_EQ(test::RunKvcd("settings set misc DatabaseAppendCount 57").status, 0);
  test::WriteFile(dir / "cdplayer.ini", "[10]\r\nartist=A\r\ntitle=From INI\r\nnumtracks=1\r\n");
  const test::KvcdRun r = test::RunKvcd("db import '" + (dir / "cdplayer.ini").string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(test::RunKvcd("settings").out.find("misc\\DatabaseAppendCount=0\n"), std::string::npos);
}

}  // namespace
}  // namespace kv::kvcd
