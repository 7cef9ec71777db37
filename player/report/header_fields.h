#pragma once
// Fields in the header, sub-header and footer: "{DATE}", "{TIME}", "{NAME}" and "{PAGE}", named
// in any case; any other name in braces prints "##UNKNOWN##".

#include <ctime>
#include <string>
#include <string_view>

namespace kv::report {

// The values that stay the same for one print job.
struct FieldValues {
  std::string date;  // "%02d/%02d/%04d": month, day, year
  std::string time;  // "%02d:%02d:%02d %s" on the 12-hour clock, seconds in two-second steps
  std::string name;  // the user's full name
};

// The values at local time `now`, with `name` as given.
FieldValues FieldValuesAt(std::time_t now, std::string name);

// Scans `text` once: "{" opens a field that runs to the next "}" or to the end. The result is cut
// at kMaxExpandedLength characters.
std::string ExpandFields(std::string_view text, int page, const FieldValues& values);

inline constexpr std::size_t kMaxExpandedLength = 16383;
inline constexpr const char* kUnknownField = "##UNKNOWN##";

}  // namespace kv::report
