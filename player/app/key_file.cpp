/*
 * Parses key-file text into per-line records and answers lookups and edits from them. SplitLines
 * sorts each line into a group header, a key=value entry or other text, and keeps its byte offsets
 * so an edit can copy untouched lines byte for byte. FindKeyFileValue and SetKeyFileValue both
 * walk the records while tracking whether the current header names the wanted group. The list
 * helpers split and join semicolon-separated values on their own.
 */
#include "player/app/key_file.h"

#include <algorithm>

namespace kv::app {
namespace {

// Drops leading spaces and tabs and trailing spaces, tabs and CR, so the body of a CRLF line ends
// before its '\r'; an all-blank view becomes empty.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The views point into the caller's text and are valid only while that text lives.
struct Line {
  std::size_t begin = 0;  // offset of the line in the text
  std::size_t end = 0;    // offset just past its '\n' (or the end of the text)
  enum class Kind { Other, Group, Entry } kind = Kind::Other;
  std::string_view name;   // the group of a Group line, the key of an Entry line
  std::string_view value;  // an Entry's value
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t nl = text.find('\n', pos);
    Line line;
    line.begin = pos;
    line.end = nl == std::string_view::npos ? text.size() : nl + 1;
    // The body leaves out the '\n'; a last line without one runs to the end of the text.
    const std::string_view body = TrimBlanks(text.substr(pos, (nl == std::string_view::npos ? text.size() : nl) - pos));
    // A header needs '[' and ']' at the two trimmed ends, so "[a] x" is other text and "[]" is a
    // group with an empty name.
    if (!body.empty() && body.front() == '[' && body.back() == ']') {
      line.kind = Line::Kind::Group;
      line.name = body.substr(1, body.size() - 2);
    } else if (!body.empty() && body.front() != '#') {
      // Only the first '=' splits, so "k = a=b" gives key "k" and value "a=b"; a line without '='
      // stays Other.
      const std::size_t eq = body.find('=');
      if (eq != std::string_view::npos) {
        line.kind = Line::Kind::Entry;
        line.name = TrimBlanks(body.substr(0, eq));
        line.value = TrimBlanks(body.substr(eq + 1));
      }
    }
    lines.push_back(line);
    // Starting the next line past the '\n' means a trailing newline adds no empty record.
    pos = line.end;
  }
  return lines;
}

}  // namespace

std::optional<std::string> FindKeyFileValue(std::string_view text, std::string_view group, std::string_view key) {
  std::optional<std::string> found;
  bool inGroup = false;
  for (const Line& line : SplitLines(text)) {
    // Every header resets inGroup, so repeated groups all count, and entries before any header
    // never match; a later match overwrites an earlier one.
    if (line.kind == Line::Kind::Group) inGroup = line.name == group;
    else if (inGroup && line.kind == Line::Kind::Entry && line.name == key) found = std::string(line.value);
  }
  return found;
}

std::string SetKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                            const std::optional<std::string>& value) {
  const std::vector<Line> lines = SplitLines(text);
  std::vector<std::size_t> keyLines;                       // every line of the key in the group
  std::optional<std::size_t> lastEntry;                    // the group's last entry line
  std::optional<std::size_t> lastHeader;                   // the group's last header line
  bool inGroup = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.kind == Line::Kind::Group) {
      inGroup = line.name == group;
      // lastHeader ends on the group's last occurrence.
      if (inGroup) lastHeader = i;
      continue;
    }
    if (!inGroup || line.kind != Line::Kind::Entry) continue;
    // lastEntry may belong to an earlier occurrence of the group, which is why it is compared with
    // lastHeader below.
    lastEntry = i;
    if (line.name == key) keyLines.push_back(i);
  }

  // The new line is written as "key=value" without blanks, whatever spacing the old line had; it
  // is empty for a removal.
  const std::string newLine = value ? std::string(key) + "=" + *value + "\n" : std::string();
  std::string out;
  auto copyLine = [&](const Line& line) { out.append(text.substr(line.begin, line.end - line.begin)); };
  auto endsWithNewline = [&] { return out.empty() || out.back() == '\n'; };

  if (!keyLines.empty()) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == keyLines.back()) out += newLine;
      else if (std::find(keyLines.begin(), keyLines.end(), i) == keyLines.end()) copyLine(lines[i]);
    }
    return out;
  }
  // Removing a key that is not there returns the text unchanged.
  if (!value) return std::string(text);
  // A missing group is appended after a final newline and a blank line; an empty text gets
  // neither.
  if (!lastHeader) {
    out = std::string(text);
    if (!endsWithNewline()) out += '\n';
    // A blank line between the groups, as the desktop tools write them.
    if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\n\n") != 0)) out += '\n';
    return out + "[" + std::string(group) + "]\n" + newLine;
  }
  const std::size_t after = lastEntry && *lastEntry > *lastHeader ? *lastEntry : *lastHeader;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    copyLine(lines[i]);
    if (i == after) {
      // The line being followed may be the text's last one without '\n'; one is added so the new
      // entry starts its own line.
      if (!endsWithNewline()) out += '\n';
      out += newLine;
    }
  }
  return out;
}

// "a; ;b;" gives {"a", "b"}: blank items are skipped, and the empty rest after the last ';' ends
// the loop.
std::vector<std::string> SplitKeyFileList(std::string_view value) {
  std::vector<std::string> items;
  while (!value.empty()) {
    const std::size_t semi = value.find(';');
    const std::string_view item = TrimBlanks(value.substr(0, semi));
    if (!item.empty()) items.emplace_back(item);
    if (semi == std::string_view::npos) break;
    value.remove_prefix(semi + 1);
  }
  return items;
}

std::string JoinKeyFileList(const std::vector<std::string>& items) {
  std::string out;
  // Every item gets a trailing ';': {} gives "" and {"a"} gives "a;".
  for (const std::string& item : items) out += item + ";";
  return out;
}

}  // namespace kv::app
