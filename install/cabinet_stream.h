#pragma once
// How the cabinet reader reaches its input: it opens cabinets by path through a CabinetFileSystem
// and reads them through CabinetStreams, so tests feed memory and inject failures. A stream belongs
// to one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kv::install {

class CabinetStream {
 public:
  virtual ~CabinetStream() = default;
  // Reads up to `size` bytes; the count read (less at the end), -1 on an error.
  virtual long Read(void* buffer, std::size_t size) = 0;
  virtual bool Seek(std::uint64_t offset) = 0;
};

class CabinetFileSystem {
 public:
  virtual ~CabinetFileSystem() = default;
  // nullptr when the cabinet can't be opened.
  virtual std::unique_ptr<CabinetStream> Open(const std::string& path) = 0;
};

// Files of the real file system, opened read-only with a large buffer.
class DiskCabinetFileSystem : public CabinetFileSystem {
 public:
  std::unique_ptr<CabinetStream> Open(const std::string& path) override;
};

// One cabinet held in memory (the bytes must outlive the streams), opened under any path.
class MemoryCabinetFileSystem : public CabinetFileSystem {
 public:
  explicit MemoryCabinetFileSystem(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::unique_ptr<CabinetStream> Open(const std::string& path) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// Reads exactly `size` bytes; false on a short read or an error.
bool ReadExactly(CabinetStream& stream, void* buffer, std::size_t size);

}  // namespace kv::install
