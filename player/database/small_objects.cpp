// Serialisation of the artist and site entries.

#include "player/database/archive.h"
#include "player/database/artiste_object.h"
#include "player/database/site_object.h"

namespace kv::db {

// The write order is the stored format, and Load reads the same three texts in the same order;
// reordering or adding a field here must be matched there.
void CArtisteObject::Store(ArchiveWriter& ar) const {
  ar.WriteText(Name);
  ar.WriteText(FirstNames);
  ar.WriteText(LastName);
}

// The && chain stops at the first failed read and returns false; fields after it keep their
// earlier values.
bool CArtisteObject::Load(ArchiveReader& ar) {
  return ar.ReadText(Name) && ar.ReadText(FirstNames) && ar.ReadText(LastName);
}

CSiteObject::CSiteObject(std::string host, std::int32_t port, std::string latitude, std::string longitude,
                         std::string description)
    : Host(std::move(host)),
      Port(port),
      Latitude(std::move(latitude)),
      Longitude(std::move(longitude)),
      Description(std::move(description)) {}

// Port sits between Host and Latitude as a 32-bit integer, the order Load expects.
void CSiteObject::Store(ArchiveWriter& ar) const {
  ar.WriteText(Host);
  ar.WriteInt32(Port);
  ar.WriteText(Latitude);
  ar.WriteText(Longitude);
  ar.WriteText(Description);
}

// Reads the five fields in Store's order and stops at the first failure.
bool CSiteObject::Load(ArchiveReader& ar) {
  return ar.ReadText(Host) && ar.ReadInt32(Port) && ar.ReadText(Latitude) && ar.ReadText(Longitude) &&
         ar.ReadText(Description);
}

}  // namespace kv::db
