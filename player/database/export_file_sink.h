#pragma once
// Writing whole files: a buffered sink over a descriptor, and a new file that is written beside its
// final name and put in place only when complete (fsync, rename), so a cancelled or failed write
// leaves no partial file and an existing file untouched. One thread at a time.

#include <filesystem>
#include <string>
#include <string_view>

#include "player/database/byte_source.h"

namespace kv::db {

class BufferedFileSink : public ByteSink {
 public:
  explicit BufferedFileSink(int fd);
  bool Write(const void* data, std::size_t n) override;
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  bool Flush();
  // Bytes accepted so far (the file position once flushed).
  std::uint64_t Written() const { return written_; }
  // False after any failed write.
  bool Ok() const { return ok_; }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  int fd_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  bool ok_ = true;
};

class PartialFile {
 public:
  // Creates a unique temporary file in the folder of `target`; Ok() tells whether it worked.
  explicit PartialFile(std::filesystem::path target);
  ~PartialFile();  // removes the temporary file unless committed
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  bool Ok() const { return fd_ >= 0; }
  BufferedFileSink& Sink() { return *sink_; }
  // Flushes, fsyncs and renames the file over the target; false (file removed) on failure.
  bool Commit();
  const std::filesystem::path& TempPath() const { return temp_; }

 private:
  void Discard();
  std::filesystem::path target_, temp_;
  int fd_ = -1;
  std::unique_ptr<BufferedFileSink> sink_;
};

}  // namespace kv::db
