#pragma once
// Reading a text source line by line as single-byte text. Lines end with LF or CR LF (files written
// on Windows and here import alike). A line of kMaxLineLength characters or more is reported as too
// long without keeping more than that many bytes, so a file without line ends costs no memory.
// One thread at a time.

#include <string>

#include "player/database/byte_source.h"

namespace kv::db {

class LineReader {
 public:
  static constexpr std::size_t kMaxLineLength = 512;

  explicit LineReader(ByteSource& source) : source_(source) {}
  // The next line without its line end; false at the end of the data. `tooLong` tells that the
  // line had kMaxLineLength characters or more (`line` then holds only its start).
  bool Next(std::string& line, bool& tooLong);
  std::uint64_t Position() const { return source_.Position(); }

 private:
  ByteSource& source_;
};

}  // namespace kv::db
