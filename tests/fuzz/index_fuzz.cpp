// Decodes the input as KVCDPlay.dbi into a DiscIndex, by the archive decoder and by the loader that
// takes the saved bytes as they are; both must agree. A decoded index must encode and decode to
// the same bytes, and its lookups must agree with its order.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "player/database/index_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  DiscIndex index;
  const bool decoded = DecodeIndex(source, index);
  ByteArena bytes;
  if (!bytes.Append(data, size)) return 0;
  DiscIndex image;
  const bool loaded = DecodeIndexImage(std::move(bytes), image);
  if (decoded != loaded) std::abort();
  if (!decoded) return 0;
  const std::string once = EncodeIndex(index);
  if (EncodeIndex(image) != once) std::abort();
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
  if (image.Count() > 0) image.Remove(image.IdAt(image.Count() / 2));
  if (EncodeIndex(index) != EncodeIndex(image)) std::abort();
  return 0;
}
