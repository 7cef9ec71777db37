#pragma once
// One track of a disc record. A plain value: copyable, owned by its disc.

#include <cstdint>
#include <string>

#include "player/database/frames.h"
#include "player/database/serial_object.h"

namespace kv::db {

class CTrackObject : public CObject {
 public:
  static const ClassInfo kClass;  // "CTrackObject", schema 2
  const ClassInfo& GetClassInfo() const override { return kClass; }
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;

  // Start and end positions in frames (minute × 4500 + second × 75 + frame).
  std::int32_t StartFrames() const { return Start().ToFrames(); }
  std::int32_t EndFrames() const;
  Msf Start() const { return {StartMin, StartSec, StartFrame}; }
  Msf Length() const { return {LengthMin, LengthSec, LengthFrame}; }
  void SetStart(const Msf& start);
  // Also sets LengthSeconds.
  void SetLength(const Msf& length);

  // Persistent fields, in stored order.
  std::int32_t LengthSeconds = 0;  // LengthMin × 60 + LengthSec
  std::string Title;
  std::string ExtendedData;
  std::int32_t StartMin = 0;
  std::int32_t StartSec = 0;
  std::int32_t StartFrame = 0;
  std::int32_t LengthMin = 0;
  std::int32_t LengthSec = 0;
  std::int32_t LengthFrame = 0;
};

}  // namespace kv::db
