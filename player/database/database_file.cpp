/*
 * Reads and writes the disc database file, which is a fixed-size header carrying the signature
 * followed by disc records encoded one after another through ArchiveWriter. RecordReader wraps a
 * FileSource and reads each record in one of two ways: a fast in-place parse when the record is
 * plain, or the full archive decoder otherwise. Writers go through WriterLock, which opens the
 * file, takes an exclusive flock and reopens the file if its path was replaced while waiting.
 * AppendRecord and RewriteRecordAt write only while they hold that lock.
 */
#include "player/database/database_file.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "player/database/archive.h"

namespace kv::db {

namespace {
// Adapts a string and a signed offset to the common helper; every caller here passes a
// non-negative offset (0, a stat size or a position already checked).
bool WriteAllAt(int fd, const std::string& bytes, off_t at) {
  return common::WriteAllAt(fd, bytes.data(), bytes.size(), static_cast<std::uint64_t>(at));
}
}  // namespace

std::string DatabaseHeader() {
  // The header is zero-filled to its full fixed size, then the signature is copied over its start
  // without its terminator, so the signature must not be longer than kDatabaseHeaderSize.
  std::string header(kDatabaseHeaderSize, '\0');
  std::memcpy(header.data(), kDatabaseSignature, std::strlen(kDatabaseSignature));
  return header;
}

// Encodes through the same archive format that ReadNext decodes with ArchiveReader, so a written
// record reads back by the same path.
std::string EncodeDiscRecord(const CDisqueObject& disc) {
  StringSink sink;
  ArchiveWriter ar(sink);
  disc.Store(ar);
  return sink.bytes;
}

bool CreateEmptyDatabase(const std::filesystem::path& path) {
  // O_EXCL makes creation atomic: if another process created the file first, open fails with
  // EEXIST, which counts as success because the file then exists; any other open error returns
  // false.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST;
  const bool ok = WriteAllAt(fd, DatabaseHeader(), 0) && ::fsync(fd) == 0;
  ::close(fd);
  // A file whose header could not be written or synced is removed, so no file without a full
  // signature is left at the path.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool HasDatabaseSignature(std::string_view firstBytes) {
  const std::string_view signature(kDatabaseSignature);
  // substr clamps to the available length, so input shorter than the signature compares unequal
  // instead of reading past its end.
  return firstBytes.substr(0, signature.size()) == signature;
}

// Only the signature prefix of the header window is checked; the zero padding after it is not.
bool RecordReader::HasDatabaseHeader() { return HasDatabaseSignature(source_->WindowAt(0, kDatabaseHeaderSize)); }

std::unique_ptr<RecordReader> RecordReader::Open(const std::filesystem::path& path, std::size_t blockSize,
                                                 FileIo& io) {
  // A file that cannot be opened yields nullptr rather than a reader in a failed state.
  auto source = FileSource::Open(path, blockSize, io);
  if (!source) return nullptr;
  return std::unique_ptr<RecordReader>(new RecordReader(std::move(source)));
}

bool RecordReader::ReadAt(std::int64_t position, CDisqueObject& disc) {
  // Negative positions are rejected before the cast to unsigned, which would turn them into huge
  // offsets.
  if (position < 0) {
    reason_ = "bad position";
    return false;
  }
  source_->Seek(static_cast<std::uint64_t>(position));
  return ReadNext(disc);
}

bool RecordReader::ReadNext(CDisqueObject& disc) {
  // The size comes from the source; records appended by another writer after it was taken are seen
  // only after RefreshSize.
  if (AtEnd()) {
    reason_ = "end of file";
    return false;
  }
  ArchiveReader ar(*source_);
  if (!disc.Load(ar)) {
    // A failed file read is reported as such, so callers can tell an unreadable file from a
    // damaged record; otherwise the decoder's own reason is kept.
    reason_ = source_->ReadError() ? "read error" : ar.FailureReason();
    return false;
  }
  return true;
}

std::string_view RecordReader::PlainRecordAt(std::int64_t position, RecordTexts& out) {
  if (position < 0) return {};
  // Most records are far shorter than this; a longer one just takes the full decoder.
  constexpr std::size_t kTypicalRecord = 16384;
  const std::string_view window = source_->WindowAt(static_cast<std::uint64_t>(position), kTypicalRecord);
  const std::size_t length = ParsePlainRecord(window, out);
  if (length == 0) return {};
  // Skip moves past the parsed bytes, so the reader then stands after the record just as ReadAt
  // would leave it.
  source_->Skip(length);
  return window.substr(0, length);
}

bool RecordReader::TextsAt(std::int64_t position, RecordTexts& out, CDisqueObject& scratch) {
  // When the plain parse gives nothing, no bytes were consumed, so decoding starts again from the
  // same position.
  if (!PlainRecordAt(position, out).empty()) return true;
  if (!ReadAt(position, scratch)) return false;
  out = RecordTexts{scratch.Title,  scratch.Artist,     scratch.Copyright,    scratch.Category,
                    scratch.Year,   scratch.ExtendedData, scratch.CddbId,     scratch.InternalId,
                    scratch.DiscLength, scratch.TrackCount(), false};
  return true;
}

bool ReadRecordAt(const std::filesystem::path& path, std::int64_t position, CDisqueObject& disc) {
  // Opens a reader with the default block size for a single read; the file closes when the reader
  // goes out of scope.
  auto reader = RecordReader::Open(path);
  return reader && reader->ReadAt(position, disc);
}

WriterLock::WriterLock(const std::filesystem::path& path, int waitMs, Access access) {
  // LockOnly opens the file read-only, because flock needs only an open descriptor and not write
  // access.
  const int flags = (access == Access::Write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  fd_ = ::open(path.c_str(), flags);
  if (fd_ < 0) {
    openError_ = errno;
    error_ = "open";
    return;
  }
  // steady_clock keeps the deadline unaffected by changes to the wall clock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    // A non-blocking flock with polling, instead of a blocking call, lets the wait stop at the
    // deadline.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      // A pack may have renamed a new file over the one we opened while we waited: lock that one.
      struct stat opened {}, named {};
      // Comparing the inode and device of the open descriptor with those the path names now
      // detects a replaced file; closing the old descriptor also drops its lock, and the loop
      // tries again on the new file.
      if (::fstat(fd_, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
          (opened.st_ino != named.st_ino || opened.st_dev != named.st_dev)) {
        ::close(fd_);
        fd_ = ::open(path.c_str(), flags);
        if (fd_ < 0) {
          openError_ = errno;
          error_ = "open";
          return;
        }
        continue;
      }
      locked_ = true;
      return;
    }
    // EINTR is retried like a busy lock; any other error ends the loop at once.
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    // With the default 3000 ms wait, this gives about 60 attempts.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error_ = "locked by another program";
}

WriterLock::~WriterLock() {
  if (fd_ >= 0) {
    // The lock is released only when it was taken; the close that follows would release it as
    // well.
    if (locked_) ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

std::optional<std::int32_t> AppendRecord(const std::filesystem::path& path, const CDisqueObject& disc) {
  WriterLock lock(path);
  if (!lock.Ok()) return std::nullopt;
  struct stat st {};
  // The size is taken from the locked descriptor, so no other writer can move the end of the file
  // between this call and the write.
  if (::fstat(lock.Descriptor(), &st) != 0) return std::nullopt;
  const std::string bytes = EncodeDiscRecord(disc);
  // Positions are 32-bit in the index; a record that would start beyond that can't be found again.
  if (st.st_size > INT32_MAX) return std::nullopt;
  // Writing at the old size instead of with O_APPEND gives the exact start position to return.
  if (!WriteAllAt(lock.Descriptor(), bytes, st.st_size)) {
    // Leave no half record behind: nothing after it could be found again.
    if (::ftruncate(lock.Descriptor(), st.st_size) != 0) return std::nullopt;
    return std::nullopt;
  }
  // The returned start is the old end of the file; for a database just created this is 256, right
  // after the header.
  return static_cast<std::int32_t>(st.st_size);
}

bool RewriteRecordAt(const std::filesystem::path& path, std::int64_t position, const CDisqueObject& disc) {
  // The caller must pass the position of an existing record and an encoding of the same length as
  // the bytes there; lengths are not compared here.
  if (position < 0) return false;
  WriterLock lock(path);
  if (!lock.Ok()) return false;
  return WriteAllAt(lock.Descriptor(), EncodeDiscRecord(disc), static_cast<off_t>(position));
}

}  // namespace kv::db
