#pragma once
// RecordCursor: records read at given positions through one buffer, for the search and the export.
// Positions that follow one another (the usual index order) are read in large chunks; a jump costs
// one small read. A record in the writer's plain form is looked at in place; any other form goes
// through the full decoder. Reads go through the FileIo, so a failing read is told apart from a
// damaged record.
//
// Threads: one cursor belongs to one thread.

#include <cstdint>
#include <memory>

#include "player/database/database_file.h"
#include "player/database/disque_object.h"
#include "player/database/file_io.h"
#include "player/database/record_view.h"

namespace kv::db {

class RecordCursor {
 public:
  static constexpr std::size_t kChunk = std::size_t(1) << 20;

  RecordCursor(RecordReader& reader, FileIo& io);

  // The ids and the six leading texts of the record at `position` (views valid until the next
  // call); the tracks are not looked at. False when they can't be read.
  bool LeadingTexts(std::uint64_t position, RecordTexts& out);
  // The whole record at `position` (as RecordReader::ReadAt would give it). False when it is
  // damaged or can't be read.
  bool Disc(std::uint64_t position, CDisqueObject& disc);
  // The whole record at `position` as Disc gives it, looked at in place when it is plain (views
  // valid until the next call), else decoded. False when it is damaged or can't be read.
  bool DiscView(std::uint64_t position, RecordTexts& out, std::vector<TrackView>& tracks);
  // Whether the whole record at `position` decodes (without keeping it).
  bool Loads(std::uint64_t position);
  // The last failure came from reading the file, not from the record.
  bool ReadFailed() const { return readFailed_; }

 private:
  // At least `want` bytes from `position` (fewer at the end of the file), read when not held.
  std::string_view Bytes(std::uint64_t position, std::size_t want);

  RecordReader& reader_;
  FileIo& io_;
  std::uint64_t end_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t start_ = 0;
  std::size_t size_ = 0;
  CDisqueObject scratch_;
  bool readFailed_ = false;
};

// `disc` in the form of a record looked at in place (views into `disc`).
void ViewDisc(const CDisqueObject& disc, RecordTexts& out, std::vector<TrackView>& tracks);

// The ids and leading texts at the start of `bytes` when they are there whole in the single-byte
// form, else false (the full decoder then decides).
bool ParseLeadingTexts(std::string_view bytes, RecordTexts& out);

}  // namespace kv::db
