#pragma once
// Where an archive reads from and writes to. Readers take their bytes through ByteSource so tests
// feed memory and inject failures (a source may fail at any window); the file source reads in
// blocks of 4096 bytes and reports the logical position (the first byte not yet consumed), so a
// record walk can continue from there. A source or sink belongs to one thread at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/byte_sink.h"

namespace kv::db {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Copies exactly `n` bytes; false when fewer are left or the underlying read fails.
  bool Read(void* out, std::size_t n) {
    if (n <= static_cast<std::size_t>(end_ - cur_)) {
      std::memcpy(out, cur_, n);
      cur_ += n;
      return true;
    }
    return ReadSlow(out, n);
  }
  // Skips `n` bytes; false when fewer are left.
  bool Skip(std::uint64_t n);
  // Bytes between the position and the end of the data (an upper bound for what can still be read).
  std::uint64_t Remaining() const { return static_cast<std::uint64_t>(end_ - cur_) + RemainingAfterWindow(); }
  // The bytes in memory from the position on (may be fewer than Remaining()).
  std::string_view Window() const {
    return std::string_view(reinterpret_cast<const char*>(cur_), static_cast<std::size_t>(end_ - cur_));
  }
  // Logical position from the start of the data.
  std::uint64_t Position() const { return windowStart_ + static_cast<std::uint64_t>(cur_ - window_); }

 protected:
  // Replaces the window with the bytes that follow it; false at the end or on a read error.
  virtual bool NextWindow() = 0;
  virtual std::uint64_t RemainingAfterWindow() const = 0;
  void SetWindow(const std::uint8_t* data, std::size_t size, std::uint64_t start) {
    window_ = cur_ = data;
    end_ = data + size;
    windowStart_ = start;
  }

 private:
  bool ReadSlow(void* out, std::size_t n);
  const std::uint8_t* window_ = nullptr;
  const std::uint8_t* cur_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t windowStart_ = 0;
};

// Bytes in memory (not copied: they must outlive the source).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes);

 protected:
  bool NextWindow() override { return false; }
  std::uint64_t RemainingAfterWindow() const override { return 0; }
};

// Writers put their bytes into the common sinks.
using common::ByteSink;
using common::StringSink;

}  // namespace kv::db
