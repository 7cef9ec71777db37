// XmcdParse on any lines (split from the input as the HTTP reader would, by the CR rules or, with
// the first byte's top bit, whatever the line ends), into a record with a track count taken from
// the first byte: no crash, tracks neither added nor removed, track fields as XmcdGetField reads
// them (or their Windows-1252 form, for an entry in UTF-8), no control byte but the escapes' CR LF,
// and XmcdHasTitle true exactly when something was given a title. The writer then runs on the
// result and keeps every field line within 78 characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "player/cddb/xmcd.h"
#include "player/net/cddb_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int tracks = data[0] % 100;
  std::vector<std::string> lines;
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x80)
    kv::net::SplitAnswerLinesAnyEnding(body, lines);
  else
    kv::net::SplitAnswerLines(body, lines);
  kv::db::CDisqueObject disc;
  disc.Tracks.resize(static_cast<std::size_t>(tracks));
  kv::cddb::XmcdParse(disc, lines);
  if (disc.TrackCount() != tracks) __builtin_trap();
  // The one-pass reader agrees with reading each field on its own.
  for (int i : {0, 1, tracks - 1}) {
    if (i < 0 || i >= tracks) continue;
    const auto& t = disc.Tracks[static_cast<std::size_t>(i)];
    const std::string title = kv::cddb::XmcdGetField(lines, "TTITLE" + std::to_string(i));
    const std::string extended = kv::cddb::XmcdGetField(lines, "EXTT" + std::to_string(i));
    const bool kept = t.Title == title && t.ExtendedData == extended;
    const bool converted = t.Title == kv::platform::Utf8ToAnsiExactly(title).value_or("\x01") &&
                           t.ExtendedData == kv::platform::Utf8ToAnsiExactly(extended).value_or("\x01");
    if (!kept && !converted) __builtin_trap();
  }
  auto clean = [](const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
        continue;
      }
      if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
  };
  bool titled = false;
  for (const auto& t : disc.Tracks) {
    if (!clean(t.Title) || !clean(t.ExtendedData)) __builtin_trap();
    titled = titled || t.Title.find_first_not_of(" \t\r\n\v\f") != std::string::npos;
  }
  if (!clean(disc.Title) || !clean(disc.Artist) || !clean(disc.ExtendedData)) __builtin_trap();
  titled = titled || disc.Title.find_first_not_of(" \t\r\n\v\f") != std::string::npos ||
           disc.Artist.find_first_not_of(" \t\r\n\v\f") != std::string::npos;
  if (titled != kv::cddb::XmcdHasTitle(lines, static_cast<std::size_t>(tracks))) __builtin_trap();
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
