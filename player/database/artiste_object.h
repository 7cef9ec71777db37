#pragma once
// One entry of the artist list of the database manager, built from the index.

#include <cstdint>
#include <string>

#include "player/database/serial_object.h"

namespace kv::db {

class CArtisteObject : public CObject {
 public:
  static const ClassInfo kClass;  // "CArtisteObject", schema 5
  const ClassInfo& GetClassInfo() const override { return kClass; }
  // Stores Name, FirstNames, LastName (DiscCount is not stored).
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;

  std::string Name;        // the artist text trimmed of blanks at both ends
  std::string FirstNames;  // before the last blank, trimmed; empty when there is no blank
  std::string LastName;    // after the last blank, trimmed; the whole text when there is no blank
  std::int32_t DiscCount = 0;
};

}  // namespace kv::db
