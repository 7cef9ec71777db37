// Decodes the input as KVCDPlay.dbi into a DiscIndex; a decoded index must encode and decode to
// the same bytes, and its lookups must agree with its order.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/database/index_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  DiscIndex index;
  if (!DecodeIndex(source, index)) return 0;
  const std::string once = EncodeIndex(index);
  MemorySource again(once);
  DiscIndex copy;
  if (!DecodeIndex(again, copy) || EncodeIndex(copy) != once) std::abort();
  for (std::size_t i = 0; i < index.Count(); ++i) {
    const IndexEntryView v = index.ViewAt(i);
    const auto m = index.FirstByCddbId(v.CddbId);
    if (m.first == DiscIndex::kNoEntry || index.PositionOf(m.first) > i) std::abort();
    const auto e = index.FirstByInternalId(v.InternalId);
    if (e == DiscIndex::kNoEntry || index.PositionOf(e) > i) std::abort();
  }
  if (index.Count() > 0) index.Remove(index.IdAt(index.Count() / 2));
  return 0;
}
