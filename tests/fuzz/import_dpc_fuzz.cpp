// Reads the input as an Obvion DiscPlay 4.0 (.dpc) file. Every disc handed over has a non-zero CDDB
// id and 1 to kMaxImportTracks tracks; repairing its lengths and encoding it work. Discs and
// skipped blocks together are never more than the blocks the input starts.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "player/database/database_file.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t discs = 0;
  TextImportSkips skips;
  ReadDpcDiscs(source, [&discs](CDisqueObject& disc) {
    if (disc.CddbId == 0 || disc.TrackCount() < 1 || disc.TrackCount() > kMaxImportTracks) std::abort();
    disc.RepairTrackLengths();
    if (EncodeDiscRecord(disc).empty()) std::abort();
    ++discs;
    return true;
  }, {}, &skips);
  if (discs + skips.badTrackCount > static_cast<std::size_t>(std::count(data, data + size, '<'))) std::abort();
  return 0;
}
