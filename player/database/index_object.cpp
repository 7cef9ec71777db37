/*
 * Construction and archive encoding of one index entry. Store and Load handle the fields in one
 * fixed order: the three int32 values, the three texts, then DiscLength before TrackCount. That
 * order differs from the constructor's argument order, and it must stay the same in both methods
 * and in saved files. Load stops at the first field that fails.
 */
#include "player/database/index_object.h"

#include "player/database/archive.h"

namespace kv::db {

// The arguments take trackCount before discLength, the reverse of the stored order.
CIndexObject::CIndexObject(std::int32_t cddbId, std::int32_t internalId, std::int32_t recordPos, std::string title,
                           std::string artist, std::string category, std::int32_t trackCount,
                           std::int32_t discLength)
    : CddbId(cddbId),
      InternalId(internalId),
      RecordPos(recordPos),
      TrackCount(trackCount),
      DiscLength(discLength),
      Title(std::move(title)),
      Artist(std::move(artist)),
      Category(std::move(category)) {}

void CIndexObject::Store(ArchiveWriter& ar) const {
  ar.WriteInt32(CddbId);
  ar.WriteInt32(InternalId);
  ar.WriteInt32(RecordPos);
  ar.WriteText(Title);
  ar.WriteText(Artist);
  ar.WriteText(Category);
  ar.WriteInt32(DiscLength);
  ar.WriteInt32(TrackCount);
}

bool CIndexObject::Load(ArchiveReader& ar) {
  return ar.ReadInt32(CddbId) && ar.ReadInt32(InternalId) && ar.ReadInt32(RecordPos) && ar.ReadText(Title) &&
         ar.ReadText(Artist) && ar.ReadText(Category) && ar.ReadInt32(DiscLength) && ar.ReadInt32(TrackCount);
}

}  // namespace kv::db
