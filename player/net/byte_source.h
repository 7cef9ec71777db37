#pragma once
// Where an answer reader takes its bytes from: a socket in use, a memory buffer in tests and
// fuzzing. Read one byte at a time; implementations buffer.

#include <cstddef>
#include <string_view>

namespace kv::net {

class ByteSource {
 public:
  enum class Status { Ok, End, Failed };  // End: the stream ended; Failed: time-out, error, abort
  virtual ~ByteSource() = default;
  virtual Status Next(unsigned char& byte) = 0;
};

// A byte source over memory that ends with the buffer.
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
  Status Next(unsigned char& byte) override {
    if (position_ >= bytes_.size()) return Status::End;
    byte = static_cast<unsigned char>(bytes_[position_++]);
    return Status::Ok;
  }
  std::size_t Consumed() const { return position_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace kv::net
