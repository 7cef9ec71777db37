// Decodes the input as a database walk: disc records back to back. A record that decodes must
// encode and decode again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/database/archive.h"
#include "player/database/database_file.h"
#include "player/database/disque_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  CDisqueObject disc;
  for (int records = 0; records < 64 && source.Remaining() > 0; ++records) {
    const std::uint64_t before = source.Position();
    ArchiveReader ar(source);
    if (!disc.Load(ar)) break;
    if (source.Position() <= before) std::abort();  // a decoded record always consumes bytes
    const std::string once = EncodeDiscRecord(disc);
    MemorySource again(once);
    ArchiveReader ar2(again);
    CDisqueObject copy;
    if (!copy.Load(ar2) || again.Remaining() != 0 || EncodeDiscRecord(copy) != once) std::abort();
    disc.RepairTrackLengths();
    disc.TrackAtFrame(static_cast<std::int32_t>(size));
    disc.IsIncomplete();
    disc.ComputeCddbId();
  }
  return 0;
}
