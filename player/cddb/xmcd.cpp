/*
 * Reads and writes xmcd entries, the KEYWORD=value text of CDDB answers and submissions. XmcdParse
 * gathers the lines for the disc title, the extended data and each track in one pass. It joins
 * each keyword's fragments, turns the escapes into line breaks, converts the whole entry to
 * Windows-1252 when every field allows it, and fills the record. XmcdWrite goes the other way:
 * after a comment header of frame offsets, length and revision, each field is wrapped, escaped and
 * split over lines of bounded length.
 */
#include "player/cddb/xmcd.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/codepage.h"

namespace kv::cddb {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string TrimmedCapitalised(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  std::string out(s);
  // Only the first character is raised, and only when it is ASCII: " blue notes " gives "Blue
  // notes".
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// The number after "# revision:", read as a C integer conversion does; clamped to 32 bits.
std::int32_t RevisionNumber(std::string_view rest) {
  std::size_t i = 0;
  while (i < rest.size() && IsBlank(rest[i])) ++i;
  bool negative = false;
  if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) negative = rest[i++] == '-';
  std::int64_t value = 0;
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
    value = value * 10 + (rest[i] - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) {
      // Clamped to INT32_MAX, or to one more when negative so that the negation gives INT32_MIN:
      // "-9999999999" gives -2147483648.
      value = std::numeric_limits<std::int32_t>::max() + std::int64_t{negative ? 1 : 0};
      break;
    }
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

bool IsRevisionComment(const std::string& line) {
  static constexpr std::string_view kPrefix = "# revision:";
  if (line.size() < kPrefix.size()) return false;
  // Compared without regard to case, so the "# Revision:" that XmcdWrite writes is found too.
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPrefix[i]) return false;
  }
  return true;
}

std::string Numbered(std::string_view keyword, int n) { return std::string(keyword) + std::to_string(n); }


// Joined, the escapes turned into line breaks, and control bytes (NUL among them) dropped: a tab
// becomes a blank, any other goes. Only the escapes' CR LF remain.
std::string JoinFragments(const std::vector<std::string_view>& fragments) {
  std::string joined;
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    if (i >= 2) joined += ' ';
    joined.append(fragments[i]);
  }
  std::string value;
  value.reserve(joined.size());
  for (std::size_t i = 0; i < joined.size(); ++i) {
    const auto c = static_cast<unsigned char>(joined[i]);
    // Only a backslash followed by n is an escape; a lone backslash, or one followed by another
    // letter, stays as written.
    if (c == '\\' && i + 1 < joined.size() && joined[i + 1] == 'n') {
      value += "\r\n";
      ++i;
    } else if (c == '\t') {
      value += ' ';
    } else if (c >= 0x20 && c != 0x7F) {
      value += static_cast<char>(c);
    }
  }
  return value;
}

// An entry sent in UTF-8 (servers at protocol level 6, and many entries today) whose characters all
// exist in Windows-1252 is stored in Windows-1252; any other entry keeps its bytes. The choice is
// made for the whole entry, so one odd field can't leave the others half converted.
void StoreInCodePage(std::vector<std::string*> values) {
  std::vector<std::string> converted;
  converted.reserve(values.size());
  for (const std::string* value : values) {
    auto ansi = platform::Utf8ToAnsiExactly(*value);
    // If any one field cannot be converted exactly, every field keeps its original bytes, since
    // nothing has been written back yet.
    if (!ansi) return;
    converted.push_back(std::move(*ansi));
  }
  for (std::size_t i = 0; i < values.size(); ++i) *values[i] = std::move(converted[i]);
}

// The track number of "TTITLE7" or "EXTT12" as the writer spells it (no leading zero); -1 otherwise.
int TrackNumber(std::string_view keyword, std::string_view prefix) {
  // The prefix must match exactly, case included.
  if (keyword.substr(0, prefix.size()) != prefix) return -1;
  const std::string_view digits = keyword.substr(prefix.size());
  // Leading zeros and more than six digits are refused, so "TTITLE07" is not track 7 and the
  // number cannot overflow an int.
  if (digits.empty() || digits.size() > 6 || (digits[0] == '0' && digits.size() > 1)) return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string XmcdGetField(const std::vector<std::string>& lines, std::string_view keyword) {
  const std::string key = std::string(keyword) + "=";
  std::vector<std::string_view> fragments;
  for (const std::string& line : lines)
    if (line.compare(0, key.size(), key) == 0) fragments.push_back(std::string_view(line).substr(key.size()));
  return JoinFragments(fragments);
}

bool XmcdParse(db::CDisqueObject& disc, const std::vector<std::string>& lines) {
  // One pass over the lines gathers the fragments of every keyword read (as XmcdGetField would
  // for each of them), so a long answer costs no more than its length.
  const std::size_t tracks = disc.Tracks.size();
  std::vector<std::string_view> titleFragments, extendedFragments;
  std::vector<std::vector<std::string_view>> trackTitles(tracks), trackExtended(tracks);
  for (const std::string& line : lines) {
    const auto equals = line.find('=');
    // Lines without '=' are skipped; revision comments are read in a later pass.
    if (equals == std::string::npos) continue;
    // Split at the first '=', so a value may itself hold '='.
    const std::string_view keyword = std::string_view(line).substr(0, equals);
    const std::string_view fragment = std::string_view(line).substr(equals + 1);
    if (keyword == "DTITLE") {
      titleFragments.push_back(fragment);
    } else if (keyword == "EXTD") {
      extendedFragments.push_back(fragment);
    } else if (int n = TrackNumber(keyword, "TTITLE"); n >= 0) {
      // Only tracks the record already has are filled; a TTITLE number at or past Tracks.size() is
      // dropped.
      if (static_cast<std::size_t>(n) < tracks) trackTitles[static_cast<std::size_t>(n)].push_back(fragment);
    } else if (int m = TrackNumber(keyword, "EXTT"); m >= 0) {
      if (static_cast<std::size_t>(m) < tracks) trackExtended[static_cast<std::size_t>(m)].push_back(fragment);
    }
  }

  std::string title = JoinFragments(titleFragments);
  std::string extended = JoinFragments(extendedFragments);
  std::vector<std::string> titles(tracks), extendedTexts(tracks);
  // The disc title and extended text come first, then each track's title and extended text, so
  // that StoreInCodePage decides for all of them together.
  std::vector<std::string*> values = {&title, &extended};
  for (std::size_t i = 0; i < tracks; ++i) {
    titles[i] = JoinFragments(trackTitles[i]);
    extendedTexts[i] = JoinFragments(trackExtended[i]);
    values.push_back(&titles[i]);
    values.push_back(&extendedTexts[i]);
  }
  StoreInCodePage(std::move(values));

  if (!title.empty()) {
    const auto slash = title.find('/');
    // Split at the first slash. A title without a slash fills both Artist and Title, untrimmed.
    // With a slash, "blue notes / night" gives Artist "Blue notes" and Title "Night".
    if (slash == std::string::npos) {
      disc.Artist = title;
      disc.Title = title;
    } else {
      disc.Artist = TrimmedCapitalised(std::string_view(title).substr(0, slash));
      disc.Title = TrimmedCapitalised(std::string_view(title).substr(slash + 1));
    }
  }
  // An empty EXTD keeps the record's extended data, but every track title and track extended text
  // is overwritten, even by an empty value.
  if (!extended.empty()) disc.ExtendedData = std::move(extended);
  for (std::size_t i = 0; i < tracks; ++i) {
    disc.Tracks[i].Title = std::move(titles[i]);
    disc.Tracks[i].ExtendedData = std::move(extendedTexts[i]);
  }
  // Revision defaults to 1, and each revision comment overwrites it, so the last one in the lines
  // wins.
  disc.Revision = 1;
  for (const std::string& line : lines)
    if (IsRevisionComment(line)) disc.Revision = RevisionNumber(std::string_view(line).substr(11));
  return true;
}

bool XmcdHasTitle(const std::vector<std::string>& lines, std::size_t trackCount) {
  // Parsed into a scratch record so the caller's record is untouched; trackCount sizes it so that
  // the disc's TTITLE lines count.
  db::CDisqueObject scratch;
  scratch.Tracks.resize(trackCount);
  XmcdParse(scratch, lines);
  auto blank = [](const std::string& text) {
    for (char c : text)
      if (!IsBlank(c)) return false;
    return true;
  };
  // Blank means IsBlank characters only, so a title of spaces counts as none. A DTITLE without a
  // slash fills both Artist and Title.
  if (!blank(scratch.Title) || !blank(scratch.Artist)) return true;
  for (const auto& track : scratch.Tracks)
    if (!blank(track.Title)) return true;
  return false;
}

std::string XmcdWrap(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  int column = 0;
  for (char c : text) {
    if (c == '\r') continue;
    // A space at column 70 or later becomes the line break, so a line breaks at the first space
    // after 70 characters. CR is dropped, and LF starts the count again.
    if (c == '\n' || (c == ' ' && column >= 70)) {
      out += '\n';
      column = 0;
      continue;
    }
    out += c;
    ++column;
  }
  return out;
}

std::string XmcdEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // An '=' in the text is written as an escape itself, so it cannot be read as the start of one.
    if (c == '=') {
      out += "=3D";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte >= 0x80) {
      out += '=';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

void XmcdWriteField(std::string& out, std::string_view keyword, std::string_view value) {
  // Keyword, "=3D" and at most `limit` characters stay within 78 characters a line.
  std::size_t limit = 75 - std::min<std::size_t>(keyword.size(), 72);
  // Wrapped before escaping, so the line breaks that XmcdWrap inserts become backslash-n escapes.
  const std::string text = XmcdEscape(XmcdWrap(value));
  if (text.empty()) {
    // An empty value still gives one line for its keyword.
    out.append(keyword).append("=3D\r\n");
    return;
  }
  for (std::size_t at = 0; at < text.size();) {
    std::size_t take = std::min(limit, text.size() - at);
    // With a limit of 69, an '=' as the 68th character cuts the piece to 67, so the whole escape
    // moves to the next line.
    if (take >= 2) {
      // An escape ("=XX" or backslash-n) is never split over two lines.
      if (text[at + take - 2] == '=')
        take = std::min(take, limit - 2);
      else if (text[at + take - 1] == '=' || text[at + take - 1] == '\\')
        take = std::min(take, limit - 1);
    }
    // Each piece repeats the keyword, so a reader joins the pieces back by keyword, as
    // XmcdGetField does.
    out.append(keyword).append("=3D").append(text, at, take).append("\r\n");
    at += take;
  }
}

void XmcdWrite(const db::CDisqueObject& disc, std::string& out) {
  out = "# xmcd\r\n";
  out += "#\r\n# Track frame offsets:\r\n";
  for (const auto& track : disc.Tracks) out += "# " + std::to_string(track.StartFrames()) + "\r\n";
  out += "#\r\n# Disc length: " + std::to_string(disc.DiscLength) + " seconds\r\n";
  // The header carries the next revision, Revision + 1, widened to 64 bits so that INT32_MAX does
  // not overflow.
  out += "#\r\n# Revision: " + std::to_string(std::int64_t{disc.Revision} + 1) + "\r\n";
  out += "# Submitted via: Corvane_KV_CDPlayer 2.5\r\n#\r\n";
  char id[16];
  std::snprintf(id, sizeof id, "%08x", static_cast<std::uint32_t>(disc.CddbId));
  XmcdWriteField(out, "DISCID", id);
  XmcdWriteField(out, "DTITLE", disc.Artist + " / " + disc.Title);
  // Track keywords are numbered from 0 without leading zeros, the form TrackNumber accepts.
  for (int i = 0; i < disc.TrackCount(); ++i)
    XmcdWriteField(out, Numbered("TTITLE", i), disc.Tracks[static_cast<std::size_t>(i)].Title);
  XmcdWriteField(out, "EXTD", disc.ExtendedData);
  for (int i = 0; i < disc.TrackCount(); ++i)
    XmcdWriteField(out, Numbered("EXTT", i), disc.Tracks[static_cast<std::size_t>(i)].ExtendedData);
  // PLAYORDER is written on every call, always empty.
  XmcdWriteField(out, "PLAYORDER", "");
}

}  // namespace kv::cddb
