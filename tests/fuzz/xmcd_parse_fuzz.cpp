// XmcdParse on any lines (split from the input as the HTTP reader would), into a record with a
// track count taken from the first byte: no crash, tracks neither added nor removed, track fields
// as XmcdGetField reads them. The writer
// then runs on the result and keeps every field line within 78 characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/cddb/xmcd.h"
#include "player/net/cddb_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int tracks = data[0] % 100;
  std::vector<std::string> lines;
  kv::net::SplitAnswerLines(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), lines);
  kv::db::CDisqueObject disc;
  disc.Tracks.resize(static_cast<std::size_t>(tracks));
  kv::cddb::XmcdParse(disc, lines);
  if (disc.TrackCount() != tracks) __builtin_trap();
  // The one-pass reader agrees with reading each field on its own.
  for (int i : {0, 1, tracks - 1}) {
    if (i < 0 || i >= tracks) continue;
    const auto& t = disc.Tracks[static_cast<std::size_t>(i)];
    if (t.Title != kv::cddb::XmcdGetField(lines, "TTITLE" + std::to_string(i)) ||
        t.ExtendedData != kv::cddb::XmcdGetField(lines, "EXTT" + std::to_string(i)))
      __builtin_trap();
  }
  std::string out;
  kv::cddb::XmcdWrite(disc, out);
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '\r' && out[i + 1] == '\n') {
      const bool field = out[lineStart] != '#';
      if (field && i - lineStart > 78) __builtin_trap();
      lineStart = i + 2;
    }
  }
  return 0;
}
