// The readers of "Sites.sav" and "Categories.sav" on any bytes, both ways: no crash, and what
// decodes encodes again to bytes that decode to the same list and encode to the same bytes. (The
// first encoding may differ from the input: trailing bytes are ignored and a count may come in its
// long form.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/database/list_file.h"
#include "player/database/site_object.h"

namespace {

template <typename Decode, typename Encode>
void RoundTrip(std::string_view bytes, Decode decode, Encode encode) {
  const auto first = decode(bytes);
  if (!first) return;
  const std::string encoded = encode(*first);
  const auto second = decode(encoded);
  if (!second || encode(*second) != encoded) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RoundTrip(
      bytes, [](std::string_view b) { return kv::db::DecodeObjectList<kv::db::CSiteObject>(b); },
      [](const auto& sites) { return kv::db::EncodeObjectList(sites); });
  RoundTrip(
      bytes, [](std::string_view b) { return kv::db::DecodeTextList(b); },
      [](const auto& texts) { return kv::db::EncodeTextList(texts); });
  return 0;
}
