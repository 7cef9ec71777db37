/*
 * Implements the disc record declared in the header: reading and writing its persistent fields
 * through the archive, emptying and deep-copying it (each first saving a modified record through
 * its saver), taking stored titles into a freshly read disc, and the checks and calculations the
 * player and submission code ask of it. Store and Load walk the fields in one fixed order, the
 * order of the saved record. The CDDB id is derived from the track start positions and the
 * lead-out.
 */
#include "player/database/disque_object.h"

#include "player/database/archive.h"
#include "player/database/text_util.h"

namespace kv::db {

CDisqueObject::~CDisqueObject() { SaveIfDue(); }

void CDisqueObject::SaveIfDue() {
  // All three must hold, so a record with no saver is never saved here, whatever its flags say.
  if (SaveWhenModified && Modified && saver_) saver_->SaveToDatabase(*this);
}

// The order must stay the same as Load's; changing either alone makes saved records unreadable.
void CDisqueObject::Store(ArchiveWriter& ar) const {
  ar.WriteText(Title);
  ar.WriteText(Artist);
  ar.WriteText(Copyright);
  ar.WriteText(Category);
  ar.WriteText(Year);
  ar.WriteText(ExtendedData);
  ar.WriteInt32(Revision);
  ar.WriteInt32(DiscLength);
  ar.WriteInt32(InternalId);
  ar.WriteInt32(CddbId);
  ar.WriteInt32(LeadOutMin);
  ar.WriteInt32(LeadOutSec);
  ar.WriteInt32(LeadOutFrame);
  ar.WriteText(CddbServer);
  ar.WriteInt32(CddbDate);
  ar.WriteInt32(CddbTime);
  WriteObjectArray(ar, Tracks);
  ar.WriteUInt32Array(PlayList);
}

bool CDisqueObject::Load(ArchiveReader& ar) {
  // The && chain stops at the first field that fails, so on false the fields read before it
  // already hold new values and the rest keep their old ones.
  return ar.ReadText(Title) && ar.ReadText(Artist) && ar.ReadText(Copyright) && ar.ReadText(Category) &&
         ar.ReadText(Year) && ar.ReadText(ExtendedData) && ar.ReadInt32(Revision) && ar.ReadInt32(DiscLength) &&
         ar.ReadInt32(InternalId) && ar.ReadInt32(CddbId) && ar.ReadInt32(LeadOutMin) && ar.ReadInt32(LeadOutSec) &&
         ar.ReadInt32(LeadOutFrame) && ar.ReadText(CddbServer) && ar.ReadInt32(CddbDate) &&
         ar.ReadInt32(CddbTime) && ReadObjectArray(ar, Tracks, true) && ar.ReadUInt32Array(PlayList);
}

CDisqueObject& CDisqueObject::Reset() {
  // Saving comes before clearing so pending edits are written rather than lost.
  SaveIfDue();
  Title.clear();
  Artist.clear();
  Copyright.clear();
  Category.clear();
  Year.clear();
  ExtendedData.clear();
  Revision = DiscLength = InternalId = CddbId = LeadOutMin = LeadOutSec = LeadOutFrame = 0;
  CddbServer.clear();
  CddbDate = CddbTime = 0;
  Tracks.clear();
  PlayList.clear();
  // Clearing Modified after the save keeps a later Reset or the destructor from saving the emptied
  // record.
  Modified = 0;
  OwnerMark = 0;
  return *this;
}

CDisqueObject& CDisqueObject::CopyFrom(const CDisqueObject& source) {
  // Without this, Reset would empty the source before it is copied.
  if (&source == this) return *this;
  Reset();
  Title = source.Title;
  Artist = source.Artist;
  Copyright = source.Copyright;
  Category = source.Category;
  Year = source.Year;
  ExtendedData = source.ExtendedData;
  Revision = source.Revision;
  DiscLength = source.DiscLength;
  InternalId = source.InternalId;
  CddbId = source.CddbId;
  LeadOutMin = source.LeadOutMin;
  LeadOutSec = source.LeadOutSec;
  LeadOutFrame = source.LeadOutFrame;
  CddbServer = source.CddbServer;
  CddbDate = source.CddbDate;
  CddbTime = source.CddbTime;
  Tracks = source.Tracks;
  PlayList = source.PlayList;
  return *this;
}

bool CDisqueObject::MergeStoredTitles(const CDisqueObject& stored) {
  // The count check comes first, so a mismatched record leaves every field unchanged; track starts
  // and lengths stay this disc's own.
  if (stored.Tracks.size() != Tracks.size()) return false;
  if (&stored == this) return true;
  Title = stored.Title;
  Artist = stored.Artist;
  Copyright = stored.Copyright;
  Category = stored.Category;
  Year = stored.Year;
  ExtendedData = stored.ExtendedData;
  for (std::size_t i = 0; i < Tracks.size(); ++i) {
    Tracks[i].Title = stored.Tracks[i].Title;
    Tracks[i].ExtendedData = stored.Tracks[i].ExtendedData;
  }
  PlayList = stored.PlayList;
  return true;
}

bool CDisqueObject::IsIncomplete() const {
  // A zero in any of these counts as missing data.
  if (CddbId == 0 || DiscLength == 0 || LeadOutMin == 0 || LeadOutSec == 0 || LeadOutFrame == 0) return true;
  for (const CTrackObject& t : Tracks)
    if (t.LengthSeconds == 0) return true;
  return false;
}

void CDisqueObject::RepairTrackLengths() { kv::db::RepairTrackLengths(DiscLength, Tracks); }

std::int32_t CDisqueObject::ComputeCddbId() {
  if (Tracks.empty()) return 0;
  std::uint32_t n = 0;
  for (const CTrackObject& t : Tracks) {
    // Sums the decimal digits of each start in seconds; a start of 0 adds nothing. E.g. starts
    // 0:02 and 3:30 (210 s) give 2 + 3 = 5.
    for (std::int64_t s = std::int64_t(t.StartMin) * 60 + t.StartSec; s > 0; s /= 10) n += static_cast<std::uint32_t>(s % 10);
  }
  const std::int64_t t = (std::int64_t(LeadOutMin) * 60 + LeadOutSec) -
                         (std::int64_t(Tracks[0].StartMin) * 60 + Tracks[0].StartSec);
  // Digit sum mod 255 in the top byte, playing seconds in the middle, track count in the low byte.
  // With the starts above and a lead-out of 7:00, t = 420 - 2 = 418 (0x1A2), so the id is
  // 0x0501A202.
  const std::uint32_t id = ((n % 255) << 24) | (static_cast<std::uint32_t>(t) << 8) |
                           static_cast<std::uint32_t>(Tracks.size());
  CddbId = static_cast<std::int32_t>(id);
  return CddbId;
}

int CDisqueObject::TrackAtFrame(std::int32_t position) const {
  for (std::size_t i = 0; i < Tracks.size(); ++i)
    if (std::int64_t(Tracks[i].EndFrames()) - 40 >= position) return static_cast<int>(i);
  return static_cast<int>(Tracks.size()) - 1;
}

const CTrackObject* CDisqueObject::PlayListTrack(int n) const {
  // Play-list entries are indices that can point past the tracks, so the index is checked again
  // below.
  if (Tracks.empty() || PlayList.empty() || n < 0 || static_cast<std::size_t>(n) >= PlayList.size()) return nullptr;
  const std::uint32_t index = PlayList[static_cast<std::size_t>(n)];
  return index < Tracks.size() ? &Tracks[index] : nullptr;
}

bool CDisqueObject::PlayListDiffers(const CDisqueObject& other) const { return PlayList != other.PlayList; }

bool CDisqueObject::AllTracksUntitled() const {
  for (const CTrackObject& t : Tracks)
    if (!TrimBlanks(t.Title).empty()) return false;
  return true;
}

bool CDisqueObject::CheckSubmittable(const KnownCategories& categories, SubmitWarning& warning) {
  // The trimmed texts are written back, so the record changes even when the check fails.
  Title = std::string(TrimBlanks(Title));
  Artist = std::string(TrimBlanks(Artist));
  Category = std::string(TrimBlanks(Category));
  const char* problem = nullptr;
  // The order of the checks decides which single warning is shown.
  if (CddbId == 0) {
    problem = kSubmitNoDiscId;
  } else if (Title.empty()) {
    problem = kSubmitNoTitle;
  } else if (Artist.empty()) {
    problem = kSubmitNoArtist;
  } else if (Category.empty()) {
    problem = kSubmitNoCategory;
  } else {
    bool known = false;
    for (const std::string& name : categories.CategoryNames())
      if (EqualsNoCase(name, Category)) known = true;
    if (!known)
      problem = kSubmitBadCategory;
    else if (AllTracksUntitled())
      problem = kSubmitNoTrackTitles;
  }
  if (!problem) return true;
  warning.Warn(problem);
  return false;
}

}  // namespace kv::db
