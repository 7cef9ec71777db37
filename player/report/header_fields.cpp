/*
 * Expands the brace fields of header and footer texts. FieldValuesAt fixes the date, time and user
 * name once per print job, and ExpandFields substitutes them, plus the page number, into each text
 * it is handed.
 */
#include "player/report/header_fields.h"

#include "player/database/text_util.h"
#include "platform/datetime.h"

namespace kv::report {

FieldValues FieldValuesAt(std::time_t now, std::string name) {
  // The packed form keeps seconds in two-second steps, as every time this program shows.
  const platform::DosDateTime packed = platform::DosDateTimeFromTime(now);
  // Date and time are both formatted from the same packed value, so they never disagree across a
  // second boundary.
  return FieldValues{platform::FormatDate(packed), platform::FormatTime(packed), std::move(name)};
}

std::string ExpandFields(std::string_view text, int page, const FieldValues& values) {
  std::string out;
  std::size_t i = 0;
  // The length check stops scanning once the output is full, so a long text does no useless work.
  while (i < text.size() && out.size() < kMaxExpandedLength) {
    if (text[i] != '{') {
      out += text[i++];
      continue;
    }
    const std::size_t close = text.find('}', i + 1);
    // An unclosed "{" takes the rest of the text as its field name; that name matches nothing and
    // prints kUnknownField.
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    // Matching is case-insensitive: "{Page}" in "Page {Page}" on page 3 gives "Page 3". An empty
    // "{}" is unknown.
    const std::string field = db::ToLowerAscii(text.substr(i + 1, end - i - 1));
    if (field == "date") out += values.date;
    else if (field == "time") out += values.time;
    else if (field == "name") out += values.name;
    else if (field == "page") out += std::to_string(page);
    else out += kUnknownField;
    i = close == std::string_view::npos ? text.size() : close + 1;
  }
  // One substitution can push the output past the limit, so it is cut here.
  if (out.size() > kMaxExpandedLength) out.resize(kMaxExpandedLength);
  return out;
}

}  // namespace kv::report
