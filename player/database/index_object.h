#pragma once
// One entry of the disc index: a stored disc's two ids, its newest record's position and the
// texts that lists need. Stored in KVCDPlay.dbi in the order CddbId, InternalId, RecordPos, Title,
// Artist, Category, DiscLength, TrackCount.

#include <cstdint>
#include <string>

#include "player/database/serial_object.h"

namespace kv::db {

class CIndexObject : public CObject {
 public:
  static const ClassInfo kClass;  // "CIndexObject", schema 3
  CIndexObject() = default;
  CIndexObject(std::int32_t cddbId, std::int32_t internalId, std::int32_t recordPos, std::string title,
               std::string artist, std::string category, std::int32_t trackCount, std::int32_t discLength);
  const ClassInfo& GetClassInfo() const override { return kClass; }
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;

  std::int32_t CddbId = 0;
  std::int32_t InternalId = 0;
  std::int32_t RecordPos = 0;  // never 0 for a real entry: records start after the 256-byte header
  std::int32_t TrackCount = 0;
  std::int32_t DiscLength = 0;  // seconds
  std::string Title;
  std::string Artist;
  std::string Category;
};

}  // namespace kv::db
