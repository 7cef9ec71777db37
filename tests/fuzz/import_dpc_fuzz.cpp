// Reads the input as an Obvion DiscPlay 4.0 (.dpc) file. Every disc handed over has a non-zero CDDB
// id and 0 to kMaxImportTracks tracks; repairing its lengths and encoding it work.

#include <cstdint>
#include <cstdlib>

#include "player/database/database_file.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  ReadDpcDiscs(source, [](CDisqueObject& disc) {
    if (disc.CddbId == 0 || disc.TrackCount() > kMaxImportTracks) std::abort();
    disc.RepairTrackLengths();
    if (EncodeDiscRecord(disc).empty()) std::abort();
    return true;
  });
  return 0;
}
