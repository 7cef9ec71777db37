#pragma once
// Where encoders write: one sink interface for the containers, the disc database, its index and
// exported files. Sinks belong to one thread.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kv::common {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when not every byte could be written.
  virtual bool Write(const void* data, std::size_t size) = 0;
  virtual bool Flush() = 0;
  // The errno of the first failure (0: none, or not known).
  virtual int Error() const { return 0; }
  // Writes the parts one after the other, as Write would each; sinks over a descriptor gather
  // them into fewer calls.
  virtual bool WriteParts(const std::string_view* parts, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      if (!Write(parts[i].data(), parts[i].size())) return false;
    return true;
  }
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

// Appends to a string.
class StringSink : public ByteSink {
 public:
  bool Write(const void* data, std::size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
    return true;
  }
  bool Flush() override { return true; }
  std::string bytes;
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

// Writes all `size` bytes at `offset` of `fd` (pwrite, again after EINTR and short writes). False
// with errno set when not all could be written.
bool WriteAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset);

// Writes straight to a descriptor it does not own, from `offset` on, each Write at once.
class DescriptorSink : public ByteSink {
 public:
  DescriptorSink(int fd, std::uint64_t offset) : fd_(fd), offset_(offset) {}
  bool Write(const void* data, std::size_t size) override;
  bool WriteParts(const std::string_view* parts, std::size_t count) override;
  bool Flush() override { return error_ == 0; }
  int Error() const override { return error_; }

 private:
  int fd_;
  std::uint64_t offset_;
  int error_ = 0;
};

// Gathers small writes into large ones to the sink below. After the first failure every call
// fails; Error() tells the errno the sink below gave.
class BufferedSink : public ByteSink {
 public:
  static constexpr std::size_t kDefaultCapacity = std::size_t(1) << 20;
  explicit BufferedSink(ByteSink& below, std::size_t capacity = kDefaultCapacity);
  bool Write(const void* data, std::size_t size) override;
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }
  // Hands the buffered bytes down and flushes the sink below.
  bool Flush() override;
  int Error() const override { return error_; }
  bool Ok() const { return ok_; }
  // Bytes accepted so far (what the sink below holds once flushed).
  std::uint64_t Written() const { return written_; }

 private:
  bool Drain();
  ByteSink& below_;
  std::size_t capacity_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  bool ok_ = true;
  int error_ = 0;
};

}  // namespace kv::common
