// The ids the player computes for generated images, checked against libdiscid for the same offsets.

#include <gtest/gtest.h>

#include <discid/discid.h>

#include <cstdio>

#include "player/playback/audio_out.h"
#include "player/playback/image_drive.h"
#include "player/playback/read_disc.h"
#include "player/playback/software_gain.h"
#include "tests/support/test_support.h"
#include "tools/demodisc/demo_disc.h"

namespace kv::playback {
namespace {

// discid_put takes the lead-out first, then the track starts, with the first track numbered 1. If
// it fails, the id stays empty and cannot equal the player's 8 hex digits.
std::string LibdiscidFreedbId(const std::vector<int>& starts, int leadOut) {
  std::vector<int> offsets = {leadOut};
  offsets.insert(offsets.end(), starts.begin(), starts.end());
  DiscId* disc = discid_new();
  std::string id;
  if (discid_put(disc, 1, static_cast<int>(starts.size()), offsets.data())) id = discid_get_freedb_id(disc);
  discid_free(disc);
  return id;
}

TEST(DiscIdTest, GeneratedImagesGetLibdiscidsFreedbIds) {
  const std::vector<std::vector<int>> layouts = {
      {200},
      {163, 190, 225, 101},
      {450 + 13, 75, 76, 300 + 74, 1, 150},
      demodisc::DefaultTrackFrames(),  // the bundled demo disc, not written again
  };
  for (const std::vector<int>& frames : layouts) {
    test::ScratchDir dir;
    std::string error;
    std::filesystem::path cue = std::filesystem::path(KVCD_DEMO_DIR) / "demo.cue";
    // The demo layout reuses the bundled image. Every other layout is written to the scratch
    // directory first.
    if (frames != demodisc::DefaultTrackFrames()) {
      ASSERT_TRUE(demodisc::WriteDemoDisc(dir.path(), "disc", frames, error)) << error;
      cue = dir / "disc.cue";
    }
    AudioOut out(MakeNullSink());
    SoftwareGain gain;
    auto drive = OpenImageDrive(cue.string(), out, gain, error);
    ASSERT_TRUE(drive) << error;
    db::CDisqueObject disc;
    ReadDiscFromDevice(*drive, true, disc);

    std::vector<int> starts;
    int leadOut = 150;
    // The expected offsets are the generator's LSNs plus 150. The lead-out is 150 plus the sum of
    // all track lengths.
    for (int lsn : demodisc::TrackStartLsns(frames)) starts.push_back(lsn + 150);
    for (int f : frames) leadOut += f;
    char ours[16];
    // The player's CddbId printed as 8 lowercase hex digits, the form libdiscid returns.
    std::snprintf(ours, sizeof ours, "%08x", static_cast<unsigned>(disc.CddbId));
    EXPECT_EQ(ours, LibdiscidFreedbId(starts, leadOut)) << frames.size() << " tracks";
    EXPECT_EQ(disc.LeadOutFrame, leadOut);
  }
}

}  // namespace
}  // namespace kv::playback
