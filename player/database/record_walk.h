#pragma once
// RecordWalk: the records of a database file, one after the other from a position on, read in
// large chunks. A record in the writer's own form is looked at in place (its bytes and texts are
// views into the chunk); any other form, or a record larger than a chunk, goes through the full
// decoder. The walk stops at the end of the file, at a record that can't be decoded (Damaged) or
// where the file can't be read (ReadFailed) - which are told apart, as only damage may be cut.
// While a chunk is looked at, the bytes after it may be read on a helper thread (read_ahead.h);
// the record cut by the chunk's end is carried over in front of them.
//
// Threads: one walk belongs to one thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "player/database/database_file.h"
#include "player/database/file_io.h"
#include "player/database/read_ahead.h"
#include "player/database/record_view.h"

namespace kv::db {

struct WalkedRecord {
  std::uint64_t position = 0;
  std::uint64_t length = 0;
  RecordTexts texts;              // valid until the next step of the walk
  std::string_view bytes;         // the record as stored when in the writer's own form, else empty
  const CDisqueObject* decoded = nullptr;  // the full decoding when `bytes` is empty
};

class RecordWalk {
 public:
  static constexpr std::size_t kDefaultChunk = std::size_t(1) << 20;

  struct Options {
    std::size_t chunk = kDefaultChunk;
    // 2: the views of one chunk stay valid while the next one is looked at, until the refill
    // after it (1: until the next step).
    int buffers = 1;
    // The next chunk is read on a helper thread meanwhile (worth it when no other thread of ours
    // is busy).
    bool readAhead = true;
    // The bytes read leave the system's cache as the walk goes: the file is about to be replaced,
    // and dropping its pages now spares the deletion of the old file that work.
    bool dropBehind = false;
  };
  // Walks `reader`'s file (its length as the reader saw it) from `from`, reading through `io`.
  RecordWalk(RecordReader& reader, std::uint64_t from, FileIo& io, Options options);
  RecordWalk(RecordReader& reader, std::uint64_t from, FileIo& io) : RecordWalk(reader, from, io, Options{}) {}

  // The next record; false at the end, at damage or at a read failure.
  bool Next(WalkedRecord& out);
  // Called before the chunk is read again: views handed out so far end then.
  void OnRefill(std::function<void()> hook) { beforeRefill_ = std::move(hook); }

  bool Damaged() const { return damaged_; }
  bool ReadFailed() const { return readFailed_; }
  const char* Reason() const { return reason_; }
  // The first byte after the last record handed out (where the damage starts when Damaged).
  std::uint64_t End() const { return at_; }

 private:
  bool Fill(std::uint64_t at);
  bool ReadInto(char* into, std::uint64_t at, std::size_t& size);
  void ReadOnAhead();
  std::string_view From(std::uint64_t at) const;
  bool Stop(bool readFailed, const char* reason);

  // Room in front of each buffer's chunk for the record the last chunk's end cut.
  static constexpr std::size_t kCarry = std::size_t(64) << 10;

  RecordReader& reader_;
  FileIo& io_;
  std::uint64_t at_, end_;
  std::size_t chunk_;
  // Views held (1 or 2) and one more the next chunk is read into meanwhile.
  std::unique_ptr<char[]> buffers_[3];
  int buffer_ = 0, bufferCount_ = 2;
  const char* window_ = nullptr;  // the bytes from bufferStart_ on
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferSize_ = 0;
  bool readAhead_, dropBehind_;
  std::uint64_t droppedTo_ = 0;  // the cache holds nothing of the file before this (dropBehind)
  ReadAhead ahead_;
  CDisqueObject scratch_;
  std::function<void()> beforeRefill_;
  bool damaged_ = false, readFailed_ = false;
  const char* reason_ = "";
};

}  // namespace kv::db
