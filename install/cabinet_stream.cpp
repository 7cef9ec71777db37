/*
 * Gives the cabinet reader two stream sources behind CabinetFileSystem: buffered stdio files
 * opened by path, and a cursor over one span of bytes that every Open call restarts at offset
 * zero. ReadExactly loops over either kind until the request is filled, and treats a zero-byte
 * read as failure.
 */
#include "install/cabinet_stream.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace kv::install {
namespace {

class DiskStream : public CabinetStream {
 public:
  explicit DiskStream(std::FILE* f) : file_(f) { std::setvbuf(file_, nullptr, _IOFBF, 1 << 16); }
  ~DiskStream() override { std::fclose(file_); }
  // A short count at end of file is returned as is; only a stream error turns it into -1.
  long Read(void* buffer, std::size_t size) override {
    std::size_t n = std::fread(buffer, 1, size, file_);
    if (n < size && std::ferror(file_)) return -1;
    return static_cast<long>(n);
  }
  bool Seek(std::uint64_t offset) override {
    // fseeko takes a signed off_t, so offsets above INT64_MAX are refused rather than cast to a
    // negative value.
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    return ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
  }

 private:
  std::FILE* file_;
};

class MemoryStream : public CabinetStream {
 public:
  explicit MemoryStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  long Read(void* buffer, std::size_t size) override {
    // A position past the end, which Seek allows, yields 0 bytes, which ReadExactly reports as
    // failure.
    std::size_t n = pos_ < bytes_.size() ? std::min(size, bytes_.size() - pos_) : 0;
    if (n) std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }
  bool Seek(std::uint64_t offset) override {
    pos_ = offset;  // beyond the end reads nothing
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t pos_ = 0;
};

}  // namespace

std::unique_ptr<CabinetStream> DiskCabinetFileSystem::Open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return nullptr;
  return std::make_unique<DiskStream>(f);
}

std::unique_ptr<CabinetStream> MemoryCabinetFileSystem::Open(const std::string&) {
  return std::make_unique<MemoryStream>(bytes_);
}

bool ReadExactly(CabinetStream& stream, void* buffer, std::size_t size) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  while (size > 0) {
    long n = stream.Read(p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace kv::install
