// Reads the input as the records of a version 1.0 database. A record that reads consumes exactly
// its encoded length, and encodes back to the bytes it came from when its texts had no bytes after
// their terminator.

#include <cstdint>
#include <cstdlib>

#include "player/database/import_v1_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  MemorySource source(input);
  CDisqueObject disc;
  for (int records = 0; records < 64 && source.Remaining() > 0; ++records) {
    const std::uint64_t before = source.Position();
    std::int32_t last = 0;
    if (!ReadV1Record(source, disc, &last)) break;
    const std::uint64_t used = source.Position() - before;
    if (used != 81 + 81 + 4 + static_cast<std::uint64_t>(disc.TrackCount()) * kV1TrackSize + 4) std::abort();
    const std::string again = EncodeV1Record(disc);
    if (again.size() != used) std::abort();
    MemorySource reread(again);
    CDisqueObject copy;
    if (!ReadV1Record(reread, copy) || copy.Title != disc.Title.substr(0, 80) || copy.InternalId != disc.InternalId ||
        copy.DiscLength != disc.DiscLength)
      std::abort();
  }
  return 0;
}
