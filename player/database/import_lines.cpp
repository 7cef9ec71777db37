#include "player/database/import_lines.h"

namespace kv::db {

bool LineReader::Next(std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::size_t length = 0;
  char c;
  bool any = false;
  while (source_.Read(&c, 1)) {
    any = true;
    if (c == '\n') break;
    ++length;
    if (line.size() <= kMaxLineLength) line.push_back(c);
  }
  if (!any) return false;
  // CR LF: the CR belongs to the line end.
  // (A line cut short is too long whatever its last byte.)
  if (!line.empty() && line.size() == length && line.back() == '\r') {
    line.pop_back();
    --length;
  }
  tooLong = length >= kMaxLineLength;
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  return true;
}

}  // namespace kv::db
