#pragma once
// A whole file written beside its final name and put in place only when complete (flush, fsync,
// rename, fsync of the folder), so a cancelled or failed write leaves no partial file and the old
// file as it was. Used for exported files and the saved index. One thread at a time.

#include <filesystem>
#include <memory>

#include "common/byte_sink.h"
#include "player/database/file_io.h"

namespace kv::db {

class PartialFile {
 public:
  // What the new file's permissions are: those of any new file (0666 less the umask), or those
  // of the file it replaces when there is one.
  enum class Mode { New, KeepExisting };

  // Creates a unique temporary file in the folder of `target`, written through `io`; Ok() tells
  // whether that worked. With `fixedTemp`, that name is the temporary file (emptied first): for a
  // writer that holds a lock which makes the name its own, so a file left by a killed writer is
  // known by its name and taken over by the next one.
  explicit PartialFile(std::filesystem::path target, FileIo& io = SystemIo(), Mode mode = Mode::New,
                       std::filesystem::path fixedTemp = {});
  ~PartialFile();  // removes the temporary file unless committed
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  bool Ok() const { return fd_ >= 0; }
  common::BufferedSink& Sink() { return *buffer_; }
  // Flushes, fsyncs and renames the file over the target; false (file removed) on failure.
  bool Commit();
  // The errno of the failure when creating, writing or committing failed (0: none known).
  int Error() const;
  const std::filesystem::path& TempPath() const { return temp_; }

 private:
  void Discard();
  std::filesystem::path target_, temp_;
  FileIo& io_;
  int fd_ = -1;
  int error_ = 0;
  std::unique_ptr<common::ByteSink> writer_;
  std::unique_ptr<common::BufferedSink> buffer_;
};

// Gives the file `fd`, which is to replace `target`, the mode of any new file or, with
// `keepExisting`, that of `target` when there is one.
void GiveModeForReplacing(int fd, const std::filesystem::path& target, bool keepExisting);

// Writes `bytes` as the whole file `path` through a PartialFile that keeps the old file's mode.
// False (the old file untouched, no temporary left) with `error` set to the errno on failure.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, FileIo& io, int* error = nullptr);

}  // namespace kv::db
