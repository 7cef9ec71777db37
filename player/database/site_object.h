#pragma once
// One CDDB server site of the site list ("Sites.sav").

#include <cstdint>
#include <string>

#include "player/database/serial_object.h"

namespace kv::db {

class CSiteObject : public CObject {
 public:
  static const ClassInfo kClass;  // "CSiteObject", schema 4
  CSiteObject() = default;
  CSiteObject(std::string host, std::int32_t port, std::string latitude, std::string longitude,
              std::string description);
  const ClassInfo& GetClassInfo() const override { return kClass; }
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;

  // Persistent fields, in stored order.
  std::string Host;
  std::int32_t Port = 0;
  std::string Latitude;
  std::string Longitude;
  std::string Description;
};

}  // namespace kv::db
