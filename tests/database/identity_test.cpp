// Disc identities from a table of contents, checked against libdiscid's freedb id.

#include <gtest/gtest.h>

#include <discid/discid.h>

#include <random>

#include "player/database/disc_identity.h"

namespace kv::db {
namespace {

// Gives libdiscid's freedb id for the table, which is the reference that CddbId is checked
// against; tracks are numbered from 1.
std::uint32_t LibDiscIdFreedbId(const TableOfContents& toc) {
  DiscId* d = discid_new();
  // discid_put reads 100 ints: the lead-out at index 0 and track n's offset at index n.
  std::vector<int> offsets(100, 0);
  offsets[0] = toc.leadOut;
  for (std::size_t i = 0; i < toc.trackOffsets.size(); ++i) offsets[i + 1] = toc.trackOffsets[i];
  const int last = static_cast<int>(toc.trackOffsets.size());
  // EXPECT, not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_EQ(discid_put(d, 1, last, offsets.data()), 1) << discid_get_error_msg(d);
  // The id comes back as hex text and is parsed before discid_free releases the handle.
  const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(discid_get_freedb_id(d), nullptr, 16));
  discid_free(d);
  return id;
}

TEST(TocIdentity, WorkedExample) {
  // Freedb id traced: the start seconds 2 and 190 have digit sums 2 + 1 + 9 + 0 = 12 (0x0C), the
  // play time is 360 − 2 = 358 s (0x166), and there are 2 tracks, giving 0x0C016602.
  const TableOfContents toc{{150, 14250}, 27000};
  CDisqueObject disc;
  FillDiscFromToc(toc, disc);
  EXPECT_EQ(static_cast<std::uint32_t>(disc.CddbId), 0x0C016602u);
  // 27000 / 75 = 360 whole seconds, which the lead-out also shows as 6:00.
  EXPECT_EQ(disc.DiscLength, 360);
  EXPECT_EQ(disc.LeadOutFrame, 27000);
  EXPECT_EQ(disc.LeadOutMin, 6);
  EXPECT_EQ(disc.LeadOutSec, 0);
  ASSERT_EQ(disc.TrackCount(), 2);
  // Last track: 2:49.74, as the driver reports it.
  EXPECT_EQ(disc.Tracks[1].LengthMin, 2);
  EXPECT_EQ(disc.Tracks[1].LengthSec, 49);
  EXPECT_EQ(disc.Tracks[1].LengthFrame, 74);
  // Only the last track loses a frame: 27000 − 14250 − 1 = 12749 frames, which is 2:49.74. The
  // first track spans 14250 − 150 = 14100 frames, 188 s.
  EXPECT_EQ(disc.Tracks[0].LengthSeconds, 188);
  // The packed starts 0x000200 + 0x030A00 = 199680, plus the lead-out minus the first start, 26850
  // (both frame parts are 0), give 226530.
  EXPECT_EQ(ComputeInternalId(toc), 226530u);
  EXPECT_EQ(static_cast<std::uint32_t>(disc.InternalId), 226530u);
  EXPECT_EQ(LibDiscIdFreedbId(toc), 0x0C016602u);
}

TEST(TocIdentity, InternalIdAddsLeadOutOnlyBelowThreeTracks) {
  // Three tracks: only the sum of the packed start addresses.
  const TableOfContents three{{150, 14250, 20000}, 30000};
  // 0:02.00, 3:10.00, 4:26.50
  EXPECT_EQ(ComputeInternalId(three), 0x000200u + 0x030A00u + 0x041A32u);
  // One track starting at 0:02.33: its frame part and lead-out minus start are added.
  const TableOfContents one{{183}, 10000};
  EXPECT_EQ(ComputeInternalId(one), 0x000221u + 33u + (10000u - 183u));
}

TEST(TocIdentity, CddbIdMatchesLibDiscIdOnRandomTables) {
  // The seed is fixed, so each run checks the same tables and a failing round can be reproduced.
  std::mt19937 rng(20261213);
  for (int round = 0; round < 400; ++round) {
    const int tracks = std::uniform_int_distribution<int>(1, 99)(rng);
    TableOfContents toc;
    int offset = std::uniform_int_distribution<int>(150, 40000)(rng);
    for (int t = 0; t < tracks; ++t) {
      toc.trackOffsets.push_back(offset);
      offset += std::uniform_int_distribution<int>(1, 6000)(rng);
    }
    toc.leadOut = offset;
    // Tables the check finds a problem in are skipped, so only accepted ones are compared with
    // libdiscid.
    if (!CheckTableOfContents(toc).empty()) continue;
    CDisqueObject disc;
    FillDiscFromToc(toc, disc);
    ASSERT_EQ(static_cast<std::uint32_t>(disc.CddbId), LibDiscIdFreedbId(toc)) << "round " << round;
    EXPECT_EQ(disc.LeadOutFrame, toc.leadOut);
    EXPECT_EQ(disc.DiscLength, toc.leadOut / 75);
  }
}

TEST(TocIdentity, StatusItemsAreWhatTheDiscRecordGets) {
  // Every track's start and length in the record are the table's status items, through one
  // conversion, for starts on frame, second and minute edges.
  const TableOfContents toc{{150, 4499, 4500, 4575, 27074}, 40000};
  CDisqueObject disc;
  FillDiscFromToc(toc, disc);
  ASSERT_EQ(disc.TrackCount(), toc.TrackCount());
  for (int t = 1; t <= toc.TrackCount(); ++t) {
    const CTrackObject& track = disc.Tracks[static_cast<std::size_t>(t - 1)];
    EXPECT_EQ(track.Start(), *toc.TrackStart(t)) << t;
    EXPECT_EQ(track.StartFrames(), toc.trackOffsets[static_cast<std::size_t>(t - 1)]) << t;
    EXPECT_EQ(track.Length(), *toc.TrackLength(t)) << t;
    EXPECT_EQ(track.LengthSeconds, track.LengthMin * 60 + track.LengthSec) << t;
  }
  EXPECT_EQ(disc.Tracks[1].Start(), (Msf{0, 59, 74}));
  EXPECT_EQ(disc.Tracks[2].Start(), (Msf{1, 0, 0}));
  EXPECT_EQ(disc.Tracks[4].Length(), (Msf{2, 52, 25}));  // 40000 - 1 - 27074 = 12925 frames
}

TEST(TocIdentity, FramesAndMsf) {
  struct Case {
    std::int32_t frames;
    Msf msf;
  };
  // There are 75 frames a second and 4500 a minute, so 449999 = 99 × 4500 + 59 × 75 + 74, the last
  // frame of 99:59.
  const Case cases[] = {{0, {0, 0, 0}}, {74, {0, 0, 74}}, {75, {0, 1, 0}}, {4499, {0, 59, 74}},
                        {4500, {1, 0, 0}}, {27000, {6, 0, 0}}, {449999, {99, 59, 74}}};
  for (const Case& c : cases) {
    EXPECT_EQ(Msf::FromFrames(c.frames), c.msf) << c.frames;
    EXPECT_EQ(c.msf.ToFrames(), c.frames) << c.frames;
  }
  // Negative frame counts come out as 0:00.00.
  EXPECT_EQ(Msf::FromFrames(-1), (Msf{0, 0, 0}));
  // Fields from a damaged record do not overflow on the way.
  EXPECT_EQ((Msf{INT32_MAX, INT32_MAX, 0}).ToFrames(),
            static_cast<std::int32_t>(std::int64_t{INT32_MAX} * 4500 + std::int64_t{INT32_MAX} * 75));
}

TEST(TocIdentity, RepairOfStartsOutOfOrderGivesNoNegativeLength) {
  CDisqueObject disc;
  disc.Tracks.resize(3);
  disc.Tracks[0].SetStart(Msf::FromFrames(9000));
  disc.Tracks[1].SetStart(Msf::FromFrames(150));
  disc.Tracks[2].SetStart(Msf::FromFrames(20000));
  disc.Tracks[0].SetLength(Msf{0, 1, 0});
  disc.RepairTrackLengths();  // DiscLength 0 is shorter than the first two: lengths from the starts
  // Track 1 would span 150 − 9000 frames; that negative span becomes 0:00.00, and the 0:01.00 set
  // above is dropped.
  EXPECT_EQ(disc.Tracks[0].Length(), (Msf{0, 0, 0}));
  EXPECT_EQ(disc.Tracks[0].LengthSeconds, 0);
  EXPECT_EQ(disc.Tracks[1].Length(), Msf::FromFrames(20000 - 150));
}

TEST(TocIdentity, ParseTocText) {
  std::string error;
  // The text form is the track count, then each start, then the lead-out.
  auto toc = ParseTocText("2,150,14250,27000", error);
  ASSERT_TRUE(toc) << error;
  EXPECT_EQ(toc->trackOffsets, (std::vector<std::int32_t>{150, 14250}));
  EXPECT_EQ(toc->leadOut, 27000);
  // Rejected in turn: empty text, missing lead-outs, starts or a lead-out out of order, a negative
  // or non-numeric value, a number past int32, zero tracks, a lead-out of 450000 frames
  // (100:00.00) and an empty field.
  for (const char* bad : {"", "2,150,14250", "1,150", "2,150,100,27000", "1,150,100", "1,-5,100", "1,x,100",
                          "1,150,99999999999", "0,150", "1,150,450000", "1,150,,300"}) {
    EXPECT_FALSE(ParseTocText(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace kv::db
