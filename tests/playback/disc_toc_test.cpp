/*
 * Tests TableOfContents: track starts and lengths as Msf values, the internal media identity, the
 * lookup from a frame to its track, the validity rules, and Msf conversion and packing. All frame
 * numbers are absolute, with the first track usually at 150.
 */
#include <gtest/gtest.h>

#include "player/database/disc_identity.h"
#include "player/playback/cd_types.h"

namespace kv::playback {
namespace {

// Tracks at 0:02.00 and 3:10.00, lead-out 6:00.00.
TableOfContents TwoTrackDisc() {
  TableOfContents toc;
  // 3*4500 + 10*75 = 14250.
  toc.trackOffsets = {150, 3 * 4500 + 10 * 75};
  toc.trackIsAudio = {true, true};
  toc.leadOut = 27000;
  return toc;
}

TEST(DiscTocTest, StatusItemsOfATwoTrackDisc) {
  TableOfContents toc = TwoTrackDisc();
  EXPECT_EQ(toc.TrackStart(1), (Msf{0, 2, 0}));
  EXPECT_EQ(toc.TrackStart(2), (Msf{3, 10, 0}));
  // A track runs to the next one; the last stops one frame before the lead-out.
  EXPECT_EQ(toc.TrackLength(1), (Msf{3, 8, 0}));
  EXPECT_EQ(toc.TrackLength(2), (Msf{2, 49, 74}));
  EXPECT_EQ(toc.DiscLength(), (Msf{5, 57, 74}));
  EXPECT_FALSE(toc.TrackStart(0));
  EXPECT_FALSE(toc.TrackLength(3));
}

TEST(DiscTocTest, LeadOutRebuiltFromTheStatusItemsIsTheRealOne) {
  // What disc identification does with the answers: start of the last track + its length + 1.
  TableOfContents toc = TwoTrackDisc();
  // 14250 + 12749 + 1 = 27000.
  EXPECT_EQ(toc.TrackStart(2)->ToFrames() + toc.TrackLength(2)->ToFrames() + 1, toc.leadOut);
}

TEST(DiscTocTest, MediaIdentity) {
  struct Case {
    const char* what;
    std::vector<int> starts;
    int leadOut;
    uint32_t identity;
  };
  // Each start is packed as minute<<16 | second<<8 | frame and summed. With one or two tracks, the
  // first track's frame part and the lead-out minus the first start are added. In the first case
  // that is 512 + 199168 + 0 + 26850 = 226530.
  const Case cases[] = {
      // 0x000200 + 0x030A00, plus frame part 0 and 27000 - 150.
      {"two tracks add the first frame and the disc span", {150, 14250}, 27000, 226530},
      {"one track with a frame part", {182}, 1000, (0u << 16 | 2u << 8 | 32u) + 32 + (1000 - 182)},
      {"three tracks add nothing", {150, 14250, 20000}, 27000,
       0x000200u + 0x030A00u + ((20000 / 4500u) << 16 | ((20000 / 75) % 60u) << 8 | (20000 % 75u))},
      {"no track", {}, 0, 0},
  };
  for (const Case& c : cases) {
    TableOfContents toc;
    toc.trackOffsets = c.starts;
    toc.trackIsAudio.assign(c.starts.size(), true);
    toc.leadOut = c.leadOut;
    EXPECT_EQ(db::ComputeInternalId(toc), c.identity) << c.what;
  }
}

TEST(DiscTocTest, TrackAtFrame) {
  TableOfContents toc = TwoTrackDisc();
  // Frames past the lead-out belong to the last track, and an empty TOC gives 0.
  EXPECT_EQ(toc.TrackAt(0), 1);  // in the lead-in: still the first track
  EXPECT_EQ(toc.TrackAt(150), 1);
  EXPECT_EQ(toc.TrackAt(14249), 1);
  EXPECT_EQ(toc.TrackAt(14250), 2);
  EXPECT_EQ(toc.TrackAt(99999), 2);
  EXPECT_EQ(TableOfContents{}.TrackAt(150), 0);
}

TEST(DiscTocTest, Validity) {
  EXPECT_TRUE(TwoTrackDisc().IsValid());
  TableOfContents descending = TwoTrackDisc();
  descending.trackOffsets = {14250, 150};
  EXPECT_FALSE(descending.IsValid());
  TableOfContents shortLeadOut = TwoTrackDisc();
  shortLeadOut.leadOut = 14250;
  EXPECT_FALSE(shortLeadOut.IsValid());
  TableOfContents mismatched = TwoTrackDisc();
  mismatched.trackIsAudio.pop_back();
  EXPECT_FALSE(mismatched.IsValid());
}

TEST(MsfTest, FramesAndPacking) {
  EXPECT_EQ(Msf::FromFrames(27000), (Msf{6, 0, 0}));
  EXPECT_EQ((Msf{2, 49, 74}).ToFrames(), 12749);
  // PackMsf puts the frame in the high byte and the minute in the low one, the reverse of the
  // identity's packing: 20 is 0x14 and 10 is 0x0A.
  EXPECT_EQ(PackMsf(Msf{3, 10, 20}), 0x140A03u);
  EXPECT_EQ(UnpackMsf(0x140A03u), (Msf{3, 10, 20}));
  // A negative frame count clamps to 0:00.00.
  EXPECT_EQ(Msf::FromFrames(-5), (Msf{0, 0, 0}));
}

}  // namespace
}  // namespace kv::playback
