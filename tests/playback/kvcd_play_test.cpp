// `kvcd play` end to end: a key script against the player's clock, the audio into a WAV file.
// The recording must be the image's own samples from the +2 frames of a track change and the
// +20 frames of a time seek, for exactly the player time between the keys.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "player/playback/drive_list.h"
#include "tests/playback/wav_reader.h"
#include "tests/support/kvcd_runner.h"
#include "tests/support/test_support.h"
#include "tools/demodisc/demo_disc.h"

namespace kv::playback {
namespace {

struct ProgramRun {
  int status;
  std::string output;
};

ProgramRun Kvcd(const std::string& args, const test::ScratchDir&) {
  const test::KvcdRun run = test::RunKvcd(args, {.mergeStderr = true});
  return {run.status, run.out};
}

std::string Samples(const std::string& bin, int64_t fromSample, int64_t count) {
  return bin.substr(static_cast<size_t>(fromSample) * 4, static_cast<size_t>(count) * 4);
}

struct KvcdPlayTest : ::testing::Test {
  void Make(const std::vector<int>& frames) {
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "disc", frames, error)) << error;
    lsn = demodisc::TrackStartLsns(frames);
    bin = test::ReadFile(dir / "disc.bin");
    // Full volume, so the recording is the disc's own samples; no CDDB lookup from the tests.
    ASSERT_EQ(Kvcd("settings set general Volume 100", dir).status, 0);
    ASSERT_EQ(Kvcd("settings set prefs CddbAutoConnect 0", dir).status, 0);
  }
  std::string Recorded() {
    auto data = fakes::ReadCdWav(test::ReadFile(dir / "out.wav"));
    return data ? *data : std::string("not a WAV file");
  }
  std::string Args(const std::string& keys) {
    return "play '" + (dir / "disc.cue").string() + "' --wav '" + (dir / "out.wav").string() + "' --keys '" + keys + "'";
  }
  test::ScratchDir dir;
  std::vector<int> lsn;
  std::string bin;
};

TEST_F(KvcdPlayTest, TrackButtonAndNextLandTwoFramesIntoTheirTracks) {
  Make({200, 200, 300, 450});
  ProgramRun run = Kvcd(Args("3,+2s,n,+5s,q"), dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string expected = Samples(bin, int64_t{lsn[2] + 2} * 588, 2 * 44100) +
                               Samples(bin, int64_t{lsn[3] + 2} * 588, 5 * 44100);
  const std::string recorded = Recorded();
  EXPECT_EQ(recorded.size(), expected.size());
  EXPECT_TRUE(recorded == expected);
  EXPECT_NE(run.output.find("playing track 03"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("playing track 04"), std::string::npos) << run.output;
}

TEST_F(KvcdPlayTest, HeldForwardSeeksToTheTargetPlusTwentyFrames) {
  Make({1500, 300, 300, 450});
  ProgramRun run = Kvcd(Args("<right>,+2s,+1s,q"), dir);
  ASSERT_EQ(run.status, 0) << run.output;
  // Played 600 ms until the first repeat paused the drive; 15 repeats took the target to 0:15;
  // after the release it plays from 0:15 and 20 frames.
  const std::string expected = Samples(bin, 2 * 588, 26460) + Samples(bin, int64_t{15 * 75 + 20} * 588, 44100);
  const std::string recorded = Recorded();
  EXPECT_EQ(recorded.size(), expected.size());
  EXPECT_TRUE(recorded == expected);
}

TEST_F(KvcdPlayTest, SecondsLimitAndPause) {
  Make({300, 300});
  ProgramRun run = Kvcd(Args("+1s,<space>,+2s,<enter>,+1s") + " --seconds 3", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  // 1 s played, 2 s paused, then the run ends at 3 s of player time before the last second.
  EXPECT_EQ(Recorded(), Samples(bin, 2 * 588, 44100));
  EXPECT_NE(run.output.find("paused"), std::string::npos) << run.output;
}

TEST_F(KvcdPlayTest, TheVolumeSettingScalesTheRecording) {
  Make({300, 300});
  ASSERT_EQ(Kvcd("settings set general Volume 50", dir).status, 0);
  ASSERT_EQ(Kvcd(Args("+1s"), dir).status, 0);
  std::string expected = Samples(bin, 2 * 588, 44100);
  for (size_t i = 0; i + 1 < expected.size(); i += 2) {
    int16_t v;
    std::memcpy(&v, expected.data() + i, 2);
    v = static_cast<int16_t>(v * 32767 / 65535);
    std::memcpy(expected.data() + i, &v, 2);
  }
  EXPECT_TRUE(Recorded() == expected);
}

TEST_F(KvcdPlayTest, TheDiscIsStoredAndTheTimeModeKept) {
  // Over a minute: the database takes a lead-out of 0 minutes for an incomplete record.
  Make({4000, 600});
  ProgramRun id = Kvcd("discid '" + (dir / "disc.cue").string() + "'", dir);
  ASSERT_EQ(id.status, 0) << id.output;
  ASSERT_EQ(Kvcd(Args("t,+1s"), dir).status, 0);
  ProgramRun list = Kvcd("db list", dir);
  ASSERT_EQ(list.status, 0) << list.output;
  EXPECT_NE(list.output.find(id.output.substr(0, 8)), std::string::npos) << list.output;
  ProgramRun settings = Kvcd("settings", dir);
  EXPECT_NE(settings.output.find("misc\\TimeMode=1"), std::string::npos) << settings.output;
  // Played again, the disc is found and not stored twice.
  ASSERT_EQ(Kvcd(Args("+1s"), dir).status, 0);
  EXPECT_EQ(Kvcd("db list", dir).output, list.output);
}

TEST_F(KvcdPlayTest, BadArguments) {
  Make({300});
  const std::string wav = " --wav '" + (dir / "x.wav").string() + "'";
  const std::string cases[] = {"play --mode sideways" + wav, "play --keys '3,,q'" + wav,
                               "play --keys '+5x'" + wav,    "play --keys '<sideways>'" + wav,
                               "play --seconds -1" + wav,    "play a b" + wav};
  for (const std::string& args : cases) EXPECT_EQ(Kvcd(args, dir).status, 2) << args;
  // A SOURCE that names nothing is a bad argument, as for every command that takes one.
  EXPECT_EQ(Kvcd("play '" + (dir / "missing.cue").string() + "'" + wav, dir).status, 2);
}

// A disc that carries its titles shows them from the first second and keeps them in the database.
TEST_F(KvcdPlayTest, TheTitlesOfTheDiscAreShownAndStored) {
  Make({300, 300});
  demodisc::DemoTitles titles{"Invented Quartet", "Made For Tests", {"Opening", "Closing"}};
  std::string error;
  ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "disc", {300, 300}, error, &titles)) << error;
  ProgramRun run = Kvcd("play '" + (dir / "disc.cue").string() + "' --wav '" + (dir / "out.wav").string() +
                            "' --seconds 1",
                        dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Invented Quartet | Made For Tests"), std::string::npos) << run.output;
  ProgramRun list = Kvcd("db list", dir);
  EXPECT_NE(list.output.find("Invented Quartet / Made For Tests"), std::string::npos) << list.output;
}

// The bundled demo disc, as the build wrote it, carries its made-up titles: the player shows them
// and stores them, every track's title too, with the disc.
TEST_F(KvcdPlayTest, TheBundledDemoDiscCarriesItsTitles) {
  const std::string demo = (std::filesystem::path(KVCD_DEMO_DIR) / "demo.cue").string();
  const demodisc::DemoTitles titles = demodisc::BundledTitles();
  ASSERT_FALSE(titles.artist.empty() || titles.title.empty());
  ASSERT_EQ(titles.tracks.size(), demodisc::DefaultTrackFrames().size());
  ASSERT_EQ(Kvcd("settings set prefs CddbAutoConnect 0", dir).status, 0);
  ProgramRun run = Kvcd("play '" + demo + "' --wav '" + (dir / "out.wav").string() + "' --seconds 1", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(titles.artist + " | " + titles.title), std::string::npos) << run.output;
  // The stored record: its id is the first word of its index line.
  const ProgramRun list = Kvcd("db list", dir);
  const size_t found = list.output.find(titles.artist + " / " + titles.title);
  ASSERT_NE(found, std::string::npos) << list.output;
  const size_t line = list.output.rfind('\n', found) + 1;  // npos + 1: the first line
  const ProgramRun shown = Kvcd("db show " + list.output.substr(line, list.output.find(' ', line) - line), dir);
  ASSERT_EQ(shown.status, 0) << shown.output;
  EXPECT_NE(shown.output.find("Title: " + titles.title + "\n"), std::string::npos) << shown.output;
  EXPECT_NE(shown.output.find("Artist: " + titles.artist + "\n"), std::string::npos) << shown.output;
  for (const std::string& track : titles.tracks)
    EXPECT_NE(shown.output.find("s " + track + "\n"), std::string::npos) << track << "\n" << shown.output;
}

TEST_F(KvcdPlayTest, TheDemoDiscPlaysWhenNoSourceIsGiven) {
  DriveList drives;
  drives.ScanDevices();
  if (drives.Size() > 0) GTEST_SKIP() << "a CD drive would be played first";
  ASSERT_EQ(Kvcd("settings set prefs CddbAutoConnect 0", dir).status, 0);
  ProgramRun run = Kvcd("play --wav '" + (dir / "out.wav").string() + "' --seconds 1", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Recorded().size(), 44100u * 4);
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Ctrl-C or a kill in the middle of a recording ends the run the ordinary way: the recording is
// finished with what played, no temporary file is left, and the status tells how it ended.
TEST_F(KvcdPlayTest, InterruptFinishesTheRecordingAndLeavesNoTempFile) {
  Make({300, 300});
  const std::set<std::string> before = FilesIn(dir.path());
  // A week of the player's clock: far longer than the test waits.
  std::string keys = "+86400s";
  for (int day = 1; day < 7; ++day) keys += ",+86400s";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(dir / "out.wav");
    const std::string command = "exec '" + test::KvcdProgram().string() + "' " + Args(keys) + " >/dev/null 2>&1 </dev/null";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The recording's temporary file shows the run is under way.
    bool started = false;
    for (int i = 0; i < 600 && !started; ++i) {
      started = FilesIn(dir.path()).size() > before.size();
      if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    std::set<std::string> expected = before;
    expected.insert("out.wav");
    EXPECT_EQ(FilesIn(dir.path()), expected);
    // The recording is a finished WAV file holding at most the disc's audio.
    auto recorded = fakes::ReadCdWav(test::ReadFile(dir / "out.wav"));
    ASSERT_TRUE(recorded);
    EXPECT_LE(recorded->size(), bin.size());
  }
}

TEST_F(KvcdPlayTest, AScanDoesNotChangeTheStoredTimeMode) {
  // Two tracks: a disc of one track is no audio disc while "IgnoreOneTrackCD" is on.
  Make({4000, 600});
  ASSERT_EQ(Kvcd("settings set misc TimeMode 4", dir).status, 0);
  ASSERT_EQ(Kvcd(Args("+1s,<right>,+3s,q"), dir).status, 0);
  ProgramRun settings = Kvcd("settings", dir);
  EXPECT_NE(settings.output.find("misc\\TimeMode=4"), std::string::npos) << settings.output;
}

}  // namespace
}  // namespace kv::playback
