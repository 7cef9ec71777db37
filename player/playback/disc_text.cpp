/*
 * Turns text that a CUE sheet or a disc gives into Windows-1252 for display, and answers lookups
 * on the titles kept in DiscText. Both converters end in the same step, which drops every byte
 * below 0x20 and 0x7F and then trims spaces at both ends, so a string of only controls and spaces
 * comes back empty.
 */
#include "player/playback/disc_text.h"

#include "platform/codepage.h"

namespace kv::playback {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string WithoutControlsTrimmed(std::string_view ansi) {
  std::string out;
  for (char c : ansi)
    if (!IsControl(static_cast<unsigned char>(c))) out += c;
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // find_last_not_of cannot miss here because first already found a non-space; for "  ab " first
  // is 2 and last is 3, giving a length of 2.
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace

const std::string& DiscText::TrackTitle(int track) const {
  static const std::string none;
  if (track < 1 || track > static_cast<int>(trackTitles.size())) return none;
  return trackTitles[static_cast<size_t>(track - 1)];
}

bool DiscText::Empty() const {
  if (!artist.empty() || !title.empty()) return false;
  for (const std::string& t : trackTitles)
    if (!t.empty()) return false;
  return true;
}

std::string DiscTextToAnsi(std::string_view bytes) {
  return WithoutControlsTrimmed(platform::IsValidUtf8(bytes) ? platform::Utf8ToAnsi(bytes) : std::string(bytes));
}

std::string Latin1ToAnsi(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80 || b >= 0xA0) out += c;  // 0x80-0x9F are controls in ISO-8859-1
  }
  return WithoutControlsTrimmed(out);
}

}  // namespace kv::playback
