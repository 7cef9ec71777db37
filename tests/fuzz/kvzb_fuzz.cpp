// The KVZB readers on any bytes: the whole-buffer form, and the streamed form with the size unknown
// (as from a pipe) and the input given in small pieces. No crash, no allocation beyond what the
// container can hold, never more output than the stored length; packing round-trips.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/kvzb.h"
#include "tests/fuzz/counting_sink.h"

namespace {

class PiecesReader : public kv::common::ByteReader {
 public:
  PiecesReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  Status Read(void* buffer, std::size_t capacity, std::size_t& got) override {
    got = std::min({capacity, size_ - at_, std::size_t{1} + at_ % 13});
    if (got == 0) return Status::End;
    std::memcpy(buffer, data_ + at_, got);
    at_ += got;
    return Status::Ok;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

using kv::fuzz::CountingSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto out = kv::common::UncompressKvzbBuffer(kv::common::ByteView(data, size));
  if (out && out->size() > kv::common::MaxKvzbExpandedLength(size)) __builtin_trap();

  PiecesReader pieces(data, size);
  CountingSink counted;
  std::uint64_t expanded = 0;
  const auto status = kv::common::UncompressKvzbStream(pieces, std::nullopt, counted, &expanded);
  if (expanded != counted.written) __builtin_trap();
  if (size >= 8) {
    const std::uint32_t stored = data[4] | data[5] << 8 | data[6] << 16 | std::uint32_t(data[7]) << 24;
    if (counted.written > stored) __builtin_trap();
  }
  // Whatever the buffer form accepts, the streamed form gives the same.
  if (out && (status != kv::common::KvzbStatus::Ok || counted.written != out->size())) __builtin_trap();

  auto packed = kv::common::CompressToKvzbBuffer(kv::common::ByteView(data, size));
  if (!packed) __builtin_trap();
  auto back = kv::common::UncompressKvzbBuffer(*packed);
  if (!back || back->size() != size || (size > 0 && std::memcmp(back->data(), data, size) != 0)) __builtin_trap();
  return 0;
}
