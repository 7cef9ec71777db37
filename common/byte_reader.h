#pragma once
// Where the streamed container operations read from: any stream read in chunks. Readers belong to
// one thread.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv::common {

class ByteReader {
 public:
  enum class Status { Ok, End, Failed };
  virtual ~ByteReader() = default;
  // Reads up to `capacity` bytes; `got` is at least 1 with Ok. End: nothing more will come.
  virtual Status Read(void* buffer, std::size_t capacity, std::size_t& got) = 0;
};

// Bytes held in memory, given out as they are.
class MemoryReader : public ByteReader {
 public:
  explicit MemoryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  Status Read(void* buffer, std::size_t capacity, std::size_t& got) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// A file descriptor it does not own (a file, a pipe, a device), read with read(2).
class FileDescriptorReader : public ByteReader {
 public:
  explicit FileDescriptorReader(int fd) : fd_(fd) {}
  Status Read(void* buffer, std::size_t capacity, std::size_t& got) override;

 private:
  int fd_;
};

}  // namespace kv::common
