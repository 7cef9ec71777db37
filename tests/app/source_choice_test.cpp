/*
 * Checks how ChooseSource picks the playback source from fake drives, a demo disc and an image
 * list, and how ChooseAudioSink picks where audio goes. Machine builds a FakeSources from a string
 * with one letter per drive. The table-driven FallbackOrder test runs each case through
 * ChooseSource with a null audio sink, then compares the device, name, reason, drive index and
 * audio-disc flag. The cases walk this order: a requested source, the saved drive if it holds an
 * audio disc, the first drive with one, the demo disc, and finally the saved drive waiting for a
 * disc.
 */
#include "player/app/source_choice.h"

#include <gtest/gtest.h>

#include "player/playback/audio_sink.h"
#include "tests/app/app_fixture.h"

namespace kv::app {
namespace {

using testing::Disc;
using testing::FakeSources;

// One letter per drive /dev/sr0, /dev/sr1...: 'A' an audio disc of 3 tracks, '1' an audio disc of one
// track, 'D' a disc of data tracks only, 'M' audio and data tracks, '-' no disc, 'X' a drive that
// does not open.
FakeSources Machine(const std::string& drives, bool demo) {
  FakeSources sources;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    // Each drive starts with no disc and opens; the letter then gives it a disc or marks it as not
    // opening, while '-' or any other letter leaves it empty. Drive i is named /dev/sr<i>, so
    // "--A" puts the audio disc on /dev/sr2.
    FakeSources::Drive d{"/dev/sr" + std::to_string(i), std::nullopt, true};
    switch (drives[i]) {
      case 'A': d.disc = Disc(3); break;
      case '1': d.disc = Disc(1); break;
      case 'D': d.disc = Disc(0, 60, 2); break;
      case 'M': d.disc = Disc(2, 60, 1); break;
      case 'X': d.opens = false; break;
      default: break;
    }
    sources.drives.push_back(d);
  }
  if (demo) sources.demo = Disc(4);
  // Every machine lists the same single image, whatever its drives and demo setting.
  sources.images = {"/music/disc.cue"};
  return sources;
}

TEST(SourceChoice, FallbackOrder) {
  struct Case {
    const char* what;
    std::string drives;
    bool demo;
    std::string requested;
    // The saved drive index; one past the drives, such as 7 on a two-drive machine, falls through
    // to the first drive with an audio disc.
    int cdromUsed;
    bool ignoreOneTrackCD;
    std::string name;  // "" when nothing opens
    SourceReason reason;
    // -1 whenever the chosen source is not a drive, as for the demo disc, or when nothing opens.
    int index;
    bool audioDisc;
  };
  // With cdromUsed 0 and the one-track rule off, the one-track disc on /dev/sr0 counts as the
  // saved drive's audio disc, so the reason is SavedDrive; with the rule on it is passed over for
  // /dev/sr1. On a one-drive machine the requested image gets index 1, the slot after the drive.
  // The last case has no drive and no demo disc, so no device opens and the reason keeps its
  // Requested value.
  const Case cases[] = {
      {"requested drive", "AA", true, "/dev/sr1", 0, true, "/dev/sr1", SourceReason::Requested, 1, true},
      {"requested drive without a disc is opened", "A-", true, "/dev/sr1", 0, true, "/dev/sr1",
       SourceReason::Requested, 1, false},
      {"requested image joins the list", "A", true, "/music/disc.cue", 0, true, "/music/disc.cue",
       SourceReason::Requested, 1, true},
      {"requested drive that does not open: no fallback", "AX", true, "/dev/sr1", 0, true, "",
       SourceReason::Requested, -1, false},
      {"the saved drive with an audio disc", "AA", true, "", 1, true, "/dev/sr1", SourceReason::SavedDrive, 1, true},
      {"saved drive empty: the first drive with one", "--A", true, "", 1, true, "/dev/sr2", SourceReason::AudioDrive,
       2, true},
      {"a data-only disc is skipped", "DA", true, "", 0, true, "/dev/sr1", SourceReason::AudioDrive, 1, true},
      {"audio and data tracks count as audio", "DM", true, "", 0, true, "/dev/sr1", SourceReason::AudioDrive, 1,
       true},
      {"one track is no audio disc while the rule is on", "1A", true, "", 0, true, "/dev/sr1",
       SourceReason::AudioDrive, 1, true},
      {"one track plays when the rule is off", "1A", true, "", 0, false, "/dev/sr0", SourceReason::SavedDrive, 0,
       true},
      {"a drive that does not open is skipped", "XA", true, "", 0, true, "/dev/sr1", SourceReason::AudioDrive, 1,
       true},
      {"a saved index beyond the list", "-A", true, "", 7, true, "/dev/sr1", SourceReason::AudioDrive, 1, true},
      {"no audio disc anywhere: the demo disc", "-D", true, "", 0, true, "demo", SourceReason::DemoDisc, -1, true},
      {"no drive at all: the demo disc", "", true, "", 0, true, "demo", SourceReason::DemoDisc, -1, true},
      {"no demo disc: the saved drive, waiting for a disc", "-D", false, "", 1, true, "/dev/sr1",
       SourceReason::SavedDriveWithoutDisc, 1, false},
      {"nothing at all", "", false, "", 0, true, "", SourceReason::Requested, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSources sources = Machine(c.drives, c.demo);
    // Each case builds a fresh machine, output and gain, so no choice carries over from one case
    // to the next.
    playback::AudioOut out(playback::MakeNullSink());
    playback::SoftwareGain gain;
    const SourceChoice choice = ChooseSource(sources, out, gain, c.requested, c.cdromUsed, c.ignoreOneTrackCD);
    // An empty expected name means no device at all. The error must then be set and, when a source
    // was requested, must quote that path.
    if (c.name.empty()) {
      EXPECT_EQ(choice.device, nullptr);
      EXPECT_FALSE(choice.error.empty());
      if (!c.requested.empty()) {
        EXPECT_NE(choice.error.find(c.requested), std::string::npos) << choice.error;
      }
      continue;
    }
    ASSERT_NE(choice.device, nullptr) << choice.error;
    // Both the device's own name and the name copied into the choice are compared; for the demo
    // disc both must be "demo".
    EXPECT_EQ(choice.device->Name(), c.name);
    EXPECT_EQ(choice.name, c.name);
    EXPECT_EQ(choice.reason, c.reason);
    EXPECT_EQ(choice.driveIndex, c.index);
    EXPECT_EQ(choice.audioDisc, c.audioDisc);
  }
}

TEST(SourceChoice, ARequestedDriveOfTheListIsMarkedListed) {
  FakeSources sources = Machine("AA", false);
  playback::AudioOut out(playback::MakeNullSink());
  playback::SoftwareGain gain;
  // /dev/sr1 is one of the machine's drives, so listed is true. The image request gives false.
  EXPECT_TRUE(ChooseSource(sources, out, gain, "/dev/sr1", 0, true).listed);
  EXPECT_FALSE(ChooseSource(sources, out, gain, "/music/disc.cue", 0, true).listed) << "an image added now";
}

TEST(SourceChoice, TheMachinesUnlistedSourcesNameTheirProblem) {
  // The real machine's sources, not the fake. A path that does not exist gives no device and an
  // error naming that path.
  MachineSources machine;
  playback::AudioOut out(playback::MakeNullSink());
  playback::SoftwareGain gain;
  const SourceChoice missing = ChooseSource(machine, out, gain, "/nonexistent/disc.cue", 0, true);
  EXPECT_EQ(missing.device, nullptr);
  EXPECT_NE(missing.error.find("/nonexistent/disc.cue"), std::string::npos) << missing.error;
}

TEST(SourceChoice, AudioGoesToTheWavFileWhenAsked) {
  const std::string dir = std::getenv("HOME");
  // A WAV target counts as a virtual sink. A path inside a folder that does not exist gives no
  // sink and a non-empty error.
  SinkChoice wav = ChooseAudioSink(dir + "/out.wav");
  ASSERT_NE(wav.sink, nullptr) << wav.error;
  EXPECT_TRUE(wav.sink->IsVirtual());
  SinkChoice bad = ChooseAudioSink(dir + "/no/such/folder/out.wav");
  EXPECT_EQ(bad.sink, nullptr);
  EXPECT_FALSE(bad.error.empty());
  // No WAV file: the sound card, else the null sink (and a note why).
  SinkChoice card = ChooseAudioSink("");
  ASSERT_NE(card.sink, nullptr);
  // Without a WAV path the sink is the sound card if one opens. Only the null fallback carries a
  // note, so a card sink must come with an empty note.
  if (card.sink->Name() == "null") {
    EXPECT_FALSE(card.note.empty());
  } else {
    EXPECT_TRUE(card.note.empty()) << card.note;
  }
}

}  // namespace
}  // namespace kv::app
