#pragma once
// The disc record: one audio disc with its tracks and custom play list. The player's current disc
// belongs to the main window's thread; temporary records belong to the operation that reads them.
//
// Save rule: when both SaveWhenModified and Modified are set, Reset, CopyFrom (through Reset) and
// destruction first save the record through the RecordSaver given by its owner (none: no save).

#include <cstdint>
#include <string>
#include <vector>

#include "player/database/record_saver.h"
#include "player/database/serial_object.h"
#include "player/database/submit_check.h"
#include "player/database/track_object.h"

namespace kv::db {

// RepairTrackLengths for any tracks with StartFrames() and SetLength(Msf) (records looked at in
// place too).
template <typename Track>
void RepairTrackLengths(std::int32_t discLength, std::vector<Track>& tracks) {
  if (tracks.size() < 2) return;
  if (std::int64_t(discLength) >= std::int64_t(tracks[0].LengthSeconds) + tracks[1].LengthSeconds) return;
  for (std::size_t i = 0; i + 1 < tracks.size(); ++i) {
    // Starts out of order (a damaged record) give a length of 0, never a negative one.
    const std::int32_t d = static_cast<std::int32_t>(std::int64_t(tracks[i + 1].StartFrames()) - tracks[i].StartFrames());
    tracks[i].SetLength(Msf::FromFrames(d));
  }
}

class CDisqueObject : public CObject {
 public:
  static const ClassInfo kClass;  // "CDisqueObject", schema 1

  explicit CDisqueObject(RecordSaver* saver = nullptr) : saver_(saver) {}
  ~CDisqueObject() override;
  CDisqueObject(const CDisqueObject&) = delete;
  CDisqueObject& operator=(const CDisqueObject&) = delete;

  const ClassInfo& GetClassInfo() const override { return kClass; }
  // The disc record is written directly, without an object tag in front (its tracks carry tags).
  void Store(ArchiveWriter& ar) const override;
  // Replaces every persistent field (old tracks go); false when the record is short or malformed.
  bool Load(ArchiveReader& ar) override;

  void SetSaver(RecordSaver* saver) { saver_ = saver; }
  RecordSaver* Saver() const { return saver_; }

  // Saves when due (see the save rule), then empties every persistent field and clears Modified
  // and the owner's mark.
  CDisqueObject& Reset();
  // Reset, then a deep copy of every persistent field of `source`; Modified stays 0 and
  // SaveWhenModified is not copied.
  CDisqueObject& CopyFrom(const CDisqueObject& source);
  // Takes the six texts, the track titles and extended data and the play list of `stored` when it
  // has as many tracks; false (nothing changed) otherwise.
  bool MergeStoredTitles(const CDisqueObject& stored);
  // True when CddbId, DiscLength or a lead-out field is 0, or any track has LengthSeconds 0.
  bool IsIncomplete() const;
  // Rebuilds the lengths of all tracks but the last from the start positions when the disc length
  // is shorter than the first two tracks together.
  void RepairTrackLengths();
  // The CDDB disc id from the start positions and the lead-out; also stored in CddbId. Needs at
  // least one track (returns 0 and stores nothing without one).
  std::int32_t ComputeCddbId();
  // Index of the track playing at `position` (frames): the first whose end minus 40 frames is at
  // least the position, else the last one. -1 for a disc without tracks.
  int TrackAtFrame(std::int32_t position) const;
  int TrackCount() const { return static_cast<int>(Tracks.size()); }
  int PlayListSize() const { return static_cast<int>(PlayList.size()); }
  // The track at play-list position n; nullptr when n or the entry is out of range.
  const CTrackObject* PlayListTrack(int n) const;
  bool PlayListDiffers(const CDisqueObject& other) const;
  // True when no track has a title after trimming blanks (true without tracks).
  bool AllTracksUntitled() const;
  // Trims Title, Artist and Category, then checks what a submission needs; at the first failure
  // shows its warning and returns false.
  bool CheckSubmittable(const KnownCategories& categories, SubmitWarning& warning);

  // Persistent fields, in stored order.
  std::string Title;
  std::string Artist;
  std::string Copyright;
  std::string Category;
  std::string Year;
  std::string ExtendedData;
  std::int32_t Revision = 0;
  std::int32_t DiscLength = 0;  // seconds
  std::int32_t InternalId = 0;
  std::int32_t CddbId = 0;
  std::int32_t LeadOutMin = 0;
  std::int32_t LeadOutSec = 0;
  std::int32_t LeadOutFrame = 0;  // absolute frames from the start of the disc
  std::string CddbServer;
  std::int32_t CddbDate = 0;  // packed FAT date
  std::int32_t CddbTime = 0;  // packed FAT time
  std::vector<CTrackObject> Tracks;
  std::vector<std::uint32_t> PlayList;  // indices into Tracks, in play order

  // Transient.
  int Modified = 0;
  int SaveWhenModified = 1;
  std::uint32_t OwnerMark = 0;  // the player's query-pending mark

 private:
  void SaveIfDue();
  RecordSaver* saver_ = nullptr;
};

}  // namespace kv::db
