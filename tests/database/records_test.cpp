// Operations of the disc record: save rule, copy and merge, completeness, lengths, track lookup,
// play list and the submission check.

#include <gtest/gtest.h>

#include "player/database/disque_object.h"

namespace kv::db {
namespace {

// Counts each save and keeps the title it was handed, then clears Modified, so a disc saved
// through it counts as unmodified afterwards.
class CountingSaver : public RecordSaver {
 public:
  bool SaveToDatabase(CDisqueObject& disc) override {
    ++saves;
    lastTitle = disc.Title;
    disc.Modified = 0;
    return true;
  }
  int saves = 0;
  std::string lastTitle;
};

// LengthSeconds is whole minutes and seconds only, frames dropped: Track(0, 2, 0, 3, 8, 0) gives 3
// * 60 + 8 = 188.
CTrackObject Track(int startMin, int startSec, int startFrame, int lenMin, int lenSec, int lenFrame) {
  CTrackObject t;
  t.StartMin = startMin;
  t.StartSec = startSec;
  t.StartFrame = startFrame;
  t.LengthMin = lenMin;
  t.LengthSec = lenSec;
  t.LengthFrame = lenFrame;
  t.LengthSeconds = lenMin * 60 + lenSec;
  return t;
}

// Only the case with both Modified and SaveWhenModified set saves, and it saves once: Reset clears
// Modified, so the destructor that follows finds nothing to write.
TEST(DiscSaveRule, SavesOnResetCopyAndDestructionOnlyWhenBothFlagsAreSet) {
  struct Case {
    int modified, saveWhenModified, expectedSaves;
  } cases[] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    CountingSaver saver;
    {
      CDisqueObject disc(&saver);
      disc.Title = "edited";
      disc.Modified = c.modified;
      disc.SaveWhenModified = c.saveWhenModified;
      disc.Reset();
      EXPECT_EQ(saver.saves, c.expectedSaves);
      EXPECT_EQ(disc.Modified, 0);
      EXPECT_TRUE(disc.Title.empty());
    }
    EXPECT_EQ(saver.saves, c.expectedSaves) << "nothing left to save on destruction";
  }
  // A disc left modified with its default SaveWhenModified is saved by its destructor, with the
  // title it held then.
  CountingSaver saver;
  {
    CDisqueObject disc(&saver);
    disc.Title = "kept";
    disc.Modified = 1;
  }
  EXPECT_EQ(saver.saves, 1);
  EXPECT_EQ(saver.lastTitle, "kept");
  {
    CDisqueObject fresh(&saver);
  }
  EXPECT_EQ(saver.saves, 1) << "a fresh disc destroyed without edits writes nothing";

  // CopyFrom first saves the target's pending edit, which is why the saver saw "pending" and not
  // "new", and only then takes the source's fields.
  CDisqueObject source;
  source.Title = "new";
  CDisqueObject target(&saver);
  target.Title = "pending";
  target.Modified = 1;
  target.CopyFrom(source);
  EXPECT_EQ(saver.saves, 2);
  EXPECT_EQ(saver.lastTitle, "pending");
  EXPECT_EQ(target.Title, "new");
}

// Data fields are copied deeply, but Modified, SaveWhenModified and OwnerMark come out at their
// reset values (0, 1, 0), not the source's 1, 0 and 9.
TEST(DiscCopy, DeepCopyKeepsTransientFlags) {
  CDisqueObject source;
  source.Title = "T";
  source.Year = "1990";
  source.Revision = 4;
  source.CddbServer = "srv";
  source.CddbTime = 7;
  source.Tracks = {Track(0, 2, 0, 3, 8, 0), Track(3, 10, 0, 2, 49, 74)};
  source.Tracks[1].Title = "second";
  source.PlayList = {1, 1, 0};
  source.Modified = 1;
  source.SaveWhenModified = 0;
  source.OwnerMark = 9;

  CDisqueObject copy;
  copy.OwnerMark = 3;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.Title, "T");
  EXPECT_EQ(copy.Year, "1990");
  EXPECT_EQ(copy.Revision, 4);
  EXPECT_EQ(copy.CddbServer, "srv");
  EXPECT_EQ(copy.CddbTime, 7);
  ASSERT_EQ(copy.TrackCount(), 2);
  EXPECT_EQ(copy.Tracks[1].Title, "second");
  EXPECT_EQ(copy.PlayList, source.PlayList);
  EXPECT_EQ(copy.Modified, 0);
  EXPECT_EQ(copy.SaveWhenModified, 1);
  EXPECT_EQ(copy.OwnerMark, 0u) << "Reset clears the owner's mark";
  // Changing the source after the copy leaves the copy's track untouched, so tracks are not
  // shared.
  source.Tracks[1].Title = "changed";
  EXPECT_EQ(copy.Tracks[1].Title, "second");
}

// With 11 stored tracks against the disc's 10, the merge returns false and takes nothing, not even
// the disc title or play list.
TEST(DiscMerge, TakesStoredTitlesOnlyWithTheSameTrackCount) {
  CDisqueObject disc;
  disc.Tracks.assign(10, Track(0, 2, 0, 3, 0, 0));
  disc.CddbId = 11;
  disc.Revision = 2;
  CDisqueObject stored;
  stored.Title = "Stored";
  stored.Artist = "Band";
  stored.Tracks.assign(11, CTrackObject{});
  for (auto& t : stored.Tracks) t.Title = "x";
  stored.PlayList = {2};
  EXPECT_FALSE(disc.MergeStoredTitles(stored));
  EXPECT_TRUE(disc.Title.empty());
  EXPECT_TRUE(disc.AllTracksUntitled());
  EXPECT_TRUE(disc.PlayList.empty());

  // With equal counts, titles, extended data and play list come from the stored disc, while track
  // timing, CddbId and Revision stay the disc's own.
  stored.Tracks.resize(10);
  stored.Tracks[3].ExtendedData = "ext";
  stored.CddbId = 99;
  stored.Revision = 7;
  ASSERT_TRUE(disc.MergeStoredTitles(stored));
  EXPECT_EQ(disc.Title, "Stored");
  EXPECT_EQ(disc.Artist, "Band");
  EXPECT_EQ(disc.Tracks[3].Title, "x");
  EXPECT_EQ(disc.Tracks[3].ExtendedData, "ext");
  EXPECT_EQ(disc.Tracks[3].LengthMin, 3) << "timing stays the disc's own";
  EXPECT_EQ(disc.PlayList, stored.PlayList);
  EXPECT_EQ(disc.CddbId, 11);
  EXPECT_EQ(disc.Revision, 2);
}

// Each breaker zeroes one field of an otherwise complete disc; any single zero is enough to make
// it incomplete.
TEST(DiscCompleteness, AnyMissingTimingMakesItIncomplete) {
  auto complete = [] {
    auto d = std::make_unique<CDisqueObject>();
    d->CddbId = 1;
    d->DiscLength = 360;
    d->LeadOutMin = 6;
    d->LeadOutSec = 1;
    d->LeadOutFrame = 27075;
    d->Tracks = {Track(0, 2, 0, 5, 0, 0)};
    return d;
  };
  EXPECT_FALSE(complete()->IsIncomplete());
  std::vector<void (*)(CDisqueObject&)> breakers = {
      [](CDisqueObject& d) { d.CddbId = 0; },        [](CDisqueObject& d) { d.DiscLength = 0; },
      [](CDisqueObject& d) { d.LeadOutMin = 0; },    [](CDisqueObject& d) { d.LeadOutSec = 0; },
      [](CDisqueObject& d) { d.LeadOutFrame = 0; },  [](CDisqueObject& d) { d.Tracks[0].LengthSeconds = 0; },
  };
  for (std::size_t i = 0; i < breakers.size(); ++i) {
    auto d = complete();
    breakers[i](*d);
    EXPECT_TRUE(d->IsIncomplete()) << i;
  }
}

// A single track has no following start to measure from, so its length stays as given.
TEST(DiscLengths, RepairRebuildsAllButTheLastFromStarts) {
  CDisqueObject one;
  one.Tracks = {Track(0, 2, 0, 0, 1, 0)};
  one.RepairTrackLengths();
  EXPECT_EQ(one.Tracks[0].LengthSeconds, 1);

  CDisqueObject disc;
  // A track's length becomes the next track's start minus its own, at 75 frames a second; 3:49.70
  // gives 3 * 60 + 49 = 229 seconds.
  disc.Tracks = {Track(0, 2, 0, 0, 9, 0), Track(3, 10, 5, 0, 1, 0), Track(7, 0, 0, 1, 2, 3)};
  disc.DiscLength = 0;
  disc.RepairTrackLengths();
  // 3:10.05 - 0:02.00 = 3:08.05
  EXPECT_EQ(disc.Tracks[0].LengthMin, 3);
  EXPECT_EQ(disc.Tracks[0].LengthSec, 8);
  EXPECT_EQ(disc.Tracks[0].LengthFrame, 5);
  EXPECT_EQ(disc.Tracks[0].LengthSeconds, 188);
  // 7:00.00 - 3:10.05 = 3:49.70
  EXPECT_EQ(disc.Tracks[1].LengthSeconds, 229);
  EXPECT_EQ(disc.Tracks[1].LengthFrame, 70);
  EXPECT_EQ(disc.Tracks[2].LengthSeconds, 62) << "the last track keeps its length";

  // Rebuilding from starts would give track 0 a length of 188 seconds; the disc length of 30
  // covers 10 + 20, so the given lengths are kept.
  CDisqueObject sound;
  sound.Tracks = {Track(0, 2, 0, 0, 10, 0), Track(3, 10, 0, 0, 20, 0)};
  sound.DiscLength = 30;
  sound.RepairTrackLengths();
  EXPECT_EQ(sound.Tracks[0].LengthSeconds, 10) << "a disc length of at least both lengths is sound";
}

// ComputeCddbId both returns the id and stores it in CddbId.
TEST(DiscIdentity, ComputeCddbIdExample) {
  CDisqueObject disc;
  disc.Tracks = {Track(0, 2, 0, 0, 0, 0), Track(3, 10, 0, 0, 0, 0)};
  disc.LeadOutMin = 6;
  disc.LeadOutSec = 0;
  EXPECT_EQ(static_cast<std::uint32_t>(disc.ComputeCddbId()), 0x0C016602u);
  EXPECT_EQ(static_cast<std::uint32_t>(disc.CddbId), 0x0C016602u);
}

// Track 0 ends at (2 + 188) seconds * 75 = 14250 frames.
TEST(DiscTracks, TrackAtFrameMargins) {
  CDisqueObject disc;
  disc.Tracks = {Track(0, 2, 0, 3, 8, 0), Track(3, 10, 0, 2, 49, 74)};
  const int end0 = disc.Tracks[0].EndFrames();
  EXPECT_EQ(end0, 14250);
  EXPECT_EQ(disc.TrackAtFrame(0), 0);
  // Frames up to 40 before a track's end still belong to it; from 39 before, the next track is
  // chosen.
  EXPECT_EQ(disc.TrackAtFrame(end0 - 40), 0);
  EXPECT_EQ(disc.TrackAtFrame(end0 - 39), 1);
  // A frame past every end falls to the last track; a disc without tracks gives -1.
  EXPECT_EQ(disc.TrackAtFrame(1000000), 1);
  CDisqueObject empty;
  EXPECT_EQ(empty.TrackAtFrame(5), -1);
}

// PlayListTrack maps a play list position to the track that entry names, giving null for a
// negative or too-large position and for an entry naming no track.
TEST(DiscTracks, PlayListLookupAndComparison) {
  CDisqueObject disc;
  EXPECT_EQ(disc.PlayListTrack(0), nullptr);
  disc.Tracks.resize(2);
  disc.Tracks[1].Title = "b";
  EXPECT_EQ(disc.PlayListTrack(0), nullptr) << "empty play list";
  disc.PlayList = {1, 0, 7};
  ASSERT_NE(disc.PlayListTrack(0), nullptr);
  EXPECT_EQ(disc.PlayListTrack(0)->Title, "b");
  EXPECT_EQ(disc.PlayListTrack(2), nullptr) << "entry beyond the tracks";
  EXPECT_EQ(disc.PlayListTrack(3), nullptr);
  EXPECT_EQ(disc.PlayListTrack(-1), nullptr);

  // PlayListDiffers compares length as well as each entry.
  CDisqueObject other;
  other.PlayList = {1, 0, 7};
  EXPECT_FALSE(disc.PlayListDiffers(other));
  other.PlayList = {1, 0};
  EXPECT_TRUE(disc.PlayListDiffers(other));
  other.PlayList = {1, 0, 6};
  EXPECT_TRUE(disc.PlayListDiffers(other));
}

// A title of only spaces and tabs counts as untitled, and a disc with no tracks counts as all
// untitled.
TEST(DiscTracks, AllTracksUntitledTrimsBlanks) {
  CDisqueObject disc;
  EXPECT_TRUE(disc.AllTracksUntitled());
  disc.Tracks.resize(3);
  disc.Tracks[1].Title = "  \t ";
  EXPECT_TRUE(disc.AllTracksUntitled());
  disc.Tracks[2].Title = " x ";
  EXPECT_FALSE(disc.AllTracksUntitled());
}

// The known category names; "ROCK " on the good disc is accepted against "rock".
class FixedCategories : public KnownCategories {
 public:
  std::vector<std::string> CategoryNames() const override { return {"blues", "rock", "misc"}; }
};
// Keeps every warning text, so the test can check that exactly one was given.
class RecordedWarning : public SubmitWarning {
 public:
  void Warn(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// Checks run in the order id, title, artist, category, known category, track titles; a case that
// breaks two checks must get only the earlier one's warning.
TEST(DiscSubmission, ChecksInOrderAndWarnsOnce) {
  auto good = [] {
    auto d = std::make_unique<CDisqueObject>();
    d->CddbId = 5;
    d->Title = "  Album ";
    d->Artist = " Band";
    d->Category = "ROCK ";
    d->Tracks.resize(2);
    d->Tracks[1].Title = "song";
    return d;
  };
  struct Case {
    void (*change)(CDisqueObject&);
    const char* warning;
  } cases[] = {
      {[](CDisqueObject& d) { d.CddbId = 0; d.Title.clear(); }, kSubmitNoDiscId},
      {[](CDisqueObject& d) { d.Title = "   "; d.Artist.clear(); }, kSubmitNoTitle},
      {[](CDisqueObject& d) { d.Artist = " "; }, kSubmitNoArtist},
      {[](CDisqueObject& d) { d.Category = "\t"; }, kSubmitNoCategory},
      {[](CDisqueObject& d) { d.Category = "polka"; d.Tracks[1].Title.clear(); }, kSubmitBadCategory},
      {[](CDisqueObject& d) { d.Tracks[1].Title = " "; }, kSubmitNoTrackTitles},
  };
  FixedCategories categories;
  for (const Case& c : cases) {
    auto d = good();
    c.change(*d);
    RecordedWarning warning;
    EXPECT_FALSE(d->CheckSubmittable(categories, warning));
    ASSERT_EQ(warning.texts.size(), 1u);
    EXPECT_EQ(warning.texts[0], c.warning);
  }
  // A successful check trims title, artist and category in place, and gives no warning.
  auto d = good();
  RecordedWarning warning;
  EXPECT_TRUE(d->CheckSubmittable(categories, warning));
  EXPECT_TRUE(warning.texts.empty());
  EXPECT_EQ(d->Title, "Album");
  EXPECT_EQ(d->Artist, "Band");
  EXPECT_EQ(d->Category, "ROCK");
}

}  // namespace
}  // namespace kv::db
