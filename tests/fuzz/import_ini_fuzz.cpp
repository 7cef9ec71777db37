// Reads the input as a CDPLAYER.INI file. Every disc handed over has a non-zero id, at most
// kMaxImportTracks tracks, and encodes as a record that decodes again.

#include <cstdint>
#include <cstdlib>

#include "player/database/archive.h"
#include "player/database/database_file.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  ReadIniDiscs(source, [](CDisqueObject& disc) {
    if (disc.InternalId == 0 || disc.TrackCount() > kMaxImportTracks) std::abort();
    const std::string bytes = EncodeDiscRecord(disc);
    MemorySource again(bytes);
    ArchiveReader ar(again);
    CDisqueObject copy;
    if (!copy.Load(ar) || copy.TrackCount() != disc.TrackCount()) std::abort();
    return true;
  });
  return 0;
}
