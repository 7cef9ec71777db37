#pragma once
// Where the container operations write: any stream with write and flush. Sinks belong to one thread.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv::common {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when not every byte could be written.
  virtual bool Write(const void* data, std::size_t size) = 0;
  virtual bool Flush() = 0;
};

// Collects the bytes in memory.
class VectorSink : public ByteSink {
 public:
  bool Write(const void* data, std::size_t size) override;
  bool Flush() override { return true; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Writes to a stdio stream it does not own.
class StdioSink : public ByteSink {
 public:
  explicit StdioSink(std::FILE* file) : file_(file) {}
  bool Write(const void* data, std::size_t size) override;
  bool Flush() override;

 private:
  std::FILE* file_;
};

}  // namespace kv::common
