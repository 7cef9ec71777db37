#include "player/database/record_walk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>

namespace kv::db {

RecordWalk::RecordWalk(RecordReader& reader, std::uint64_t from, FileIo& io, Options options)
    : reader_(reader), io_(io), at_(from), end_(reader.FileSize()), chunk_(options.chunk),
      bufferCount_((options.buffers > 1 ? 2 : 1) + (options.readAhead ? 1 : 0)), readAhead_(options.readAhead),
      dropBehind_(options.dropBehind), ahead_(io) {}

bool RecordWalk::Stop(bool readFailed, const char* reason) {
  (readFailed ? readFailed_ : damaged_) = true;
  reason_ = reason;
  return false;
}

std::string_view RecordWalk::From(std::uint64_t at) const {
  if (at < bufferStart_ || at > bufferStart_ + bufferSize_) return {};
  return std::string_view(window_ + (at - bufferStart_), bufferSize_ - static_cast<std::size_t>(at - bufferStart_));
}

bool RecordWalk::ReadInto(char* into, std::uint64_t at, std::size_t& size) {
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk_, end_ - at));
  size = 0;
  while (size < want) {
    const long got = io_.ReadAt(reader_.Descriptor(), into + size, want - size, at + size);
    if (got < 0) return false;
    if (got == 0) break;  // the file got shorter: what is missing reads as the end
    size += static_cast<std::size_t>(got);
  }
  return true;
}

void RecordWalk::ReadOnAhead() {
  const std::uint64_t next = bufferStart_ + bufferSize_;
  if (!readAhead_ || next >= end_) return;
  const int spare = (buffer_ + 1) % bufferCount_;
  if (!buffers_[spare]) buffers_[spare].reset(new char[kCarry + chunk_]);
  ahead_.Start(reader_.Descriptor(), buffers_[spare].get() + kCarry,
               static_cast<std::size_t>(std::min<std::uint64_t>(chunk_, end_ - next)), next);
}

bool RecordWalk::Fill(std::uint64_t at) {
  if (beforeRefill_) beforeRefill_();
  const std::uint64_t chunkEnd = bufferStart_ + bufferSize_;
  const bool carried = ahead_.Pending() && ahead_.At() == chunkEnd && window_ != nullptr && at >= bufferStart_ &&
                       at <= chunkEnd && chunkEnd - at <= kCarry;
  const long ahead = ahead_.Pending() ? ahead_.Wait() : -1;
  buffer_ = (buffer_ + 1) % bufferCount_;
  if (!buffers_[buffer_]) buffers_[buffer_].reset(new char[kCarry + chunk_]);
  char* const chunk = buffers_[buffer_].get() + kCarry;
  if (carried && ahead >= 0) {
    // The bytes after the last chunk are here: the record its end cut goes in front of them.
    const std::size_t carry = static_cast<std::size_t>(chunkEnd - at);
    std::memmove(chunk - carry, window_ + (at - bufferStart_), carry);
    window_ = chunk - carry;
    bufferStart_ = at;
    bufferSize_ = carry + static_cast<std::size_t>(ahead);
  } else {
    // A read that failed ahead is made again here, where its failure is told.
    window_ = chunk;
    bufferStart_ = at;
    if (!ReadInto(chunk, at, bufferSize_)) {
      bufferSize_ = 0;
      return false;
    }
  }
  ReadOnAhead();
  if (dropBehind_) {
    // What lies before this chunk is in our buffers or done with (whole pages only).
    const std::uint64_t upTo = at & ~std::uint64_t(4095);
    if (upTo > droppedTo_) {
      ::posix_fadvise(reader_.Descriptor(), static_cast<off_t>(droppedTo_), static_cast<off_t>(upTo - droppedTo_),
                      POSIX_FADV_DONTNEED);
      droppedTo_ = upTo;
    }
  }
  return true;
}

bool RecordWalk::Next(WalkedRecord& out) {
  if (damaged_ || readFailed_ || at_ >= end_) return false;
  out = WalkedRecord{};
  out.position = at_;
  std::string_view window = From(at_);
  std::size_t length = window.empty() ? 0 : ParsePlainRecord(window, out.texts);
  const bool windowToEnd = bufferStart_ + bufferSize_ >= end_;
  if (length == 0 && !windowToEnd && window.size() < chunk_) {
    // Perhaps only cut by the chunk's end: read on from the record's start.
    if (!Fill(at_)) return Stop(true, "read error");
    window = From(at_);
    length = ParsePlainRecord(window, out.texts);
  }
  if (length == 0 || !out.texts.canonical) {
    // Another form, longer than a chunk, or damaged: the full decoder decides.
    if (!reader_.ReadAt(static_cast<std::int64_t>(at_), scratch_))
      return Stop(reader_.ReadFailed(), reader_.ReadFailed() ? "read error" : reader_.FailureReason());
    length = static_cast<std::size_t>(reader_.Position() - at_);
    out.texts = RecordTexts{scratch_.Title,      scratch_.Artist,      scratch_.Copyright,
                            scratch_.Category,   scratch_.Year,        scratch_.ExtendedData,
                            scratch_.CddbId,     scratch_.InternalId,  scratch_.DiscLength,
                            scratch_.TrackCount(), false};
    out.decoded = &scratch_;
  } else {
    out.bytes = window.substr(0, length);
  }
  // Positions are 32-bit in the index: a record beyond them can't be found again.
  if (at_ > static_cast<std::uint64_t>(INT32_MAX)) return Stop(false, "record beyond the 2 GB positions");
  out.length = length;
  at_ += length;
  return true;
}

}  // namespace kv::db
