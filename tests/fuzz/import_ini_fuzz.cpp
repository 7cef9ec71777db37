// Reads the input as a CDPLAYER.INI file. Every disc handed over has a non-zero id, 1 to
// kMaxImportTracks tracks, and encodes as a record that decodes again. Discs and skipped sections
// together are never more than the sections the input starts.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "player/database/archive.h"
#include "player/database/database_file.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t discs = 0;
  TextImportSkips skips;
  ReadIniDiscs(source, [&discs](CDisqueObject& disc) {
    ++discs;
    if (disc.InternalId == 0 || disc.TrackCount() < 1 || disc.TrackCount() > kMaxImportTracks) std::abort();
    const std::string bytes = EncodeDiscRecord(disc);
    MemorySource again(bytes);
    ArchiveReader ar(again);
    CDisqueObject copy;
    if (!copy.Load(ar) || copy.TrackCount() != disc.TrackCount()) std::abort();
    return true;
  }, {}, &skips);
  if (discs + skips.badTrackCount > static_cast<std::size_t>(std::count(data, data + size, '['))) std::abort();
  return 0;
}
