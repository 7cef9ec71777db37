/*
 * Reads a descriptor through one block-sized buffer and exposes a window of it to the ByteSource
 * base. Open records the file size and positions at 0. Seek keeps the loaded block when it can,
 * Fill reads one block at a given start through the FileIo, and WindowAt combines the two.
 * readError_ is set only by a failed read, so callers can tell it from the end of the file.
 */
#include "player/database/file_source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::db {

std::unique_ptr<FileSource> FileSource::Open(const std::filesystem::path& path, std::size_t blockSize, FileIo& io) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // A block size of 0 falls back to kBlockSize.
  std::unique_ptr<FileSource> source(new FileSource(fd, blockSize ? blockSize : kBlockSize, io));
  source->RefreshSize();
  source->Seek(0);
  return source;
}

FileSource::FileSource(int fd, std::size_t blockSize, FileIo& io)
    : fd_(fd), io_(io), blockSize_(blockSize), buffer_(new std::uint8_t[blockSize]) {}

FileSource::~FileSource() { ::close(fd_); }

void FileSource::RefreshSize() {
  struct stat st {};
  // A failed fstat, or an empty file, leaves the size at 0, and WindowAt then never reads.
  fileSize_ = (::fstat(fd_, &st) == 0 && st.st_size > 0) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void FileSource::Seek(std::uint64_t position) {
  readError_ = false;
  // The upper bound is inclusive. A position at the very end of the block gives an empty window
  // there, and NextWindow then reads on from that end: with a block at 4096 holding 4096 bytes,
  // Seek(8192) leaves 0 bytes and the next fill starts at 8192.
  if (position >= bufferStart_ && position <= bufferStart_ + bufferSize_) {
    SetWindow(buffer_.get() + (position - bufferStart_), bufferSize_ - (position - bufferStart_), position);
    return;
  }
  bufferStart_ = position;
  bufferSize_ = 0;
  SetWindow(buffer_.get(), 0, position);
}

bool FileSource::Fill(std::uint64_t start) {
  bufferStart_ = start;
  bufferSize_ = 0;
  const long got = io_.ReadAt(fd_, buffer_.get(), blockSize_, start);
  // A read of 0 is the end of the file, not an error.
  if (got < 0) readError_ = true;
  if (got > 0) bufferSize_ = static_cast<std::size_t>(got);
  SetWindow(buffer_.get(), bufferSize_, start);
  return bufferSize_ > 0;
}

std::string_view FileSource::WindowAt(std::uint64_t position, std::size_t want) {
  Seek(position);
  // Refilling reads a whole block from `position` on. A want larger than the block, or the end of
  // the file, can still leave a window shorter than `want`.
  if (Window().size() < want && position < fileSize_) Fill(position);
  return Window();
}

bool FileSource::NextWindow() { return Fill(bufferStart_ + bufferSize_); }

std::uint64_t FileSource::RemainingAfterWindow() const {
  const std::uint64_t end = bufferStart_ + bufferSize_;
  // This uses the size from Open or the last RefreshSize, so growth of the file stays unseen until
  // a refresh.
  return fileSize_ > end ? fileSize_ - end : 0;
}

}  // namespace kv::db
