// UncompressKvzbBuffer on any bytes: no crash, no allocation beyond what the container can hold.
#include <cstddef>
#include <cstdint>

#include "common/kvzb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto out = kv::common::UncompressKvzbBuffer(kv::common::ByteView(data, size));
  if (out && out->size() > kv::common::MaxKvzbExpandedLength(size)) __builtin_trap();
  return 0;
}
