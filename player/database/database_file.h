#pragma once
// The database file KVCDPlay.dbd: a 256-byte header, then disc records back to back, each its own
// archive stream. No record count and no lengths: the end of the file ends the list.
//
// Writers (append, rewrite, cut, replace) take an exclusive advisory lock on the file for the
// length of their write, so two programs never interleave records; a writer that can't get the
// lock within a few seconds fails.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "player/database/disque_object.h"
#include "player/database/file_source.h"
#include "player/database/record_view.h"

namespace kv::db {

inline constexpr const char* kDatabaseFileName = "KVCDPlay.dbd";
inline constexpr const char* kIndexFileName = "KVCDPlay.dbi";
inline constexpr const char* kPackFileName = "KVCDPlay.tmp";
// The temporary file of an index save, written under the writer lock (so a leftover is known).
inline constexpr const char* kIndexTempFileName = "KVCDPlay.dbi.tmp";
inline constexpr std::size_t kDatabaseHeaderSize = 256;
inline constexpr const char* kDatabaseSignature = "Corvane KV-CDPlayer 2.0 database";

// The 256 header bytes: the 32-character signature, then zeros.
std::string DatabaseHeader();
// True when `firstBytes` begins with the 32-character signature.
bool HasDatabaseSignature(std::string_view firstBytes);
// The bytes of one disc record.
std::string EncodeDiscRecord(const CDisqueObject& disc);

// Creates the file with its header when it does not exist; true when it exists afterwards.
bool CreateEmptyDatabase(const std::filesystem::path& path);

// Reads one record at `position` into `disc` (which loses its old tracks). False when the file
// can't be opened or the record is damaged.
bool ReadRecordAt(const std::filesystem::path& path, std::int64_t position, CDisqueObject& disc);
// Appends `disc` at the end of the existing file (never created here); its position, or nullopt.
// A failed write leaves the file as it was.
std::optional<std::int32_t> AppendRecord(const std::filesystem::path& path, const CDisqueObject& disc);
// Writes `disc` over the bytes at `position` (deletion: same length as the record there).
bool RewriteRecordAt(const std::filesystem::path& path, std::int64_t position, const CDisqueObject& disc);

// Walks records with one open file: ReadAt or ReadNext decode one record and leave the position
// right after it. Returns false at a damaged record (FailureReason tells why) or at the end.
class RecordReader {
 public:
  static std::unique_ptr<RecordReader> Open(const std::filesystem::path& path,
                                            std::size_t blockSize = FileSource::kBlockSize, FileIo& io = SystemIo());
  bool ReadAt(std::int64_t position, CDisqueObject& disc);
  bool ReadNext(CDisqueObject& disc);
  // The texts and ids of the record at `position`, as ReadAt would give them: taken in place when
  // the record is plain (see record_view.h), else decoded into `scratch`. Valid until the next read.
  bool TextsAt(std::int64_t position, RecordTexts& out, CDisqueObject& scratch);
  // True when the file begins with the database signature (moves the position to 0).
  bool HasDatabaseHeader();
  // The bytes of the record at `position` when it is plain (its texts in `out`), leaving the
  // position after it; empty when it is not (nothing read then).
  std::string_view PlainRecordAt(std::int64_t position, RecordTexts& out);
  std::uint64_t Position() const { return source_->Position(); }
  std::uint64_t FileSize() const { return source_->FileSize(); }
  bool AtEnd() const { return Position() >= FileSize(); }
  void RefreshSize() { source_->RefreshSize(); }
  const char* FailureReason() const { return reason_; }
  // The last read failed because the file could not be read (not because the record is damaged).
  bool ReadFailed() const { return source_->ReadError(); }
  int Descriptor() const { return source_->Descriptor(); }

 private:
  explicit RecordReader(std::unique_ptr<FileSource> source) : source_(std::move(source)) {}
  std::unique_ptr<FileSource> source_;
  const char* reason_ = "";
};

// An exclusive advisory lock (flock) on an open descriptor of the database, released on
// destruction. Waits up to `waitMs` for another writer to finish.
class WriterLock {
 public:
  static constexpr int kDefaultWaitMs = 3000;
  // Write: the descriptor is open for writing. LockOnly: for a writer of the other files (the
  // index), which needs the lock but no write access to the database itself.
  enum class Access { Write, LockOnly };
  // Opens `path` (never creating it) and locks it; Ok() tells whether both worked.
  explicit WriterLock(const std::filesystem::path& path, int waitMs = kDefaultWaitMs, Access access = Access::Write);
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  bool Ok() const { return fd_ >= 0 && locked_; }
  // Why it failed: "open" or "locked by another program".
  const std::string& Error() const { return error_; }
  // The errno of a failed open (ENOENT: there is no database file).
  int OpenError() const { return openError_; }
  bool Busy() const { return fd_ >= 0 && !locked_; }
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
  int openError_ = 0;
  std::string error_;
};

// The cause given for a writer that found the database locked (after "... failed: " or alone).
inline constexpr const char* kDatabaseBusyCause = "the database is being written by another program";
// The message for a writer that found the database locked.
inline constexpr const char* kDatabaseBusyText =
    "The database is being written by another program. Please try again in a moment.";

}  // namespace kv::db
