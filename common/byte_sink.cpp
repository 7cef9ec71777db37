#include "common/byte_sink.h"

namespace kv::common {

bool VectorSink::Write(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
  return true;
}

bool StdioSink::Write(const void* data, std::size_t size) {
  return file_ && std::fwrite(data, 1, size, file_) == size;
}

bool StdioSink::Flush() { return file_ && std::fflush(file_) == 0; }

}  // namespace kv::common
