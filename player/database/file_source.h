#pragma once
// Reading a file through a 4096-byte buffer. Owns its descriptor. The logical position is the
// first byte not yet consumed, so after a record has been decoded it is the byte right after it,
// whatever the block boundaries were. One thread at a time.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "player/database/byte_source.h"
#include "player/database/file_io.h"

namespace kv::db {

class FileSource : public ByteSource {
 public:
  static constexpr std::size_t kBlockSize = 4096;

  // Opens `path` for reading; nullptr when it can't be opened. Reads go through `io`.
  static std::unique_ptr<FileSource> Open(const std::filesystem::path& path, std::size_t blockSize = kBlockSize,
                                          FileIo& io = SystemIo());
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Moves the logical position (the buffer is kept when the position lies inside it).
  void Seek(std::uint64_t position);
  // Seeks to `position` and makes at least `want` bytes (or the rest of the file) lie in the
  // window; returns the window.
  std::string_view WindowAt(std::uint64_t position, std::size_t want);
  // The file's length when it was opened (or last refreshed).
  std::uint64_t FileSize() const { return fileSize_; }
  void RefreshSize();
  // True after a read error (as opposed to the end of the file).
  bool ReadError() const { return readError_; }
  int Descriptor() const { return fd_; }

 protected:
  bool NextWindow() override;
  std::uint64_t RemainingAfterWindow() const override;

 private:
  FileSource(int fd, std::size_t blockSize, FileIo& io);
  bool Fill(std::uint64_t start);
  int fd_;
  FileIo& io_;
  std::size_t blockSize_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferSize_ = 0;
  std::uint64_t fileSize_ = 0;
  bool readError_ = false;
};

}  // namespace kv::db
