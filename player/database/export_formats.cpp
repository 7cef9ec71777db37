#include "player/database/export_formats.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "player/database/record_cursor.h"
#include "player/database/text_util.h"

namespace kv::db {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kMaxFieldBytes = 1024;
constexpr int kNamedTrackGroups = 20;

bool MeansNone(const std::string& setting) {
  return setting.empty() || EqualsNoCase(setting, "<none>") || EqualsNoCase(setting, "<sans>");
}

std::string Format(const char* format, int a, int b) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

// "%d:%02d" (minutes, seconds) without the formatter's cost: one per track.
std::string_view MinutesSeconds(int minutes, int seconds, char (&buffer)[32]) {
  if (seconds < 0 || seconds > 99) {
    std::snprintf(buffer, sizeof buffer, "%d:%02d", minutes, seconds);
    return buffer;
  }
  char* end = std::to_chars(buffer, buffer + 20, minutes).ptr;
  *end++ = ':';
  *end++ = static_cast<char>('0' + seconds / 10);
  *end++ = static_cast<char>('0' + seconds % 10);
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

// "%08X".
std::string_view Hex8(std::int32_t v, char (&buffer)[32]) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 8; ++i) buffer[i] = kDigits[(u >> (28 - 4 * i)) & 0xF];
  return std::string_view(buffer, 8);
}

std::string TrackTitle(const CDisqueObject& disc, std::size_t i) {
  return disc.Tracks[i].Title.empty() ? "Track " + std::to_string(i + 1) : disc.Tracks[i].Title;
}

// The title, or "Track n" (counted from 1) for an empty one, in `buffer` when made up.
std::string_view TrackTitleView(std::string_view title, std::size_t i, char (&buffer)[32]) {
  if (!title.empty()) return title;
  const int n = std::snprintf(buffer, sizeof buffer, "Track %zu", i + 1);
  return std::string_view(buffer, static_cast<std::size_t>(n));
}

// Blanks out double quotes, CRs and LFs in the `n` bytes at `p`, looked for eight bytes at a time
// (mostly there is none); reads up to 7 bytes past them, which must be readable and hold none.
void BlankQuotesAndLineBreaks(char* p, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  auto zeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  for (std::size_t i = 0; i < n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\r')) | zeroByte(w ^ (kOnes * '\n'))) {
      for (char* c = p + i; c != p + std::min(n, i + 8); ++c)
        if (*c == '"' || *c == '\r' || *c == '\n') *c = ' ';
    }
  }
}

// Bytes a field other than a text may take ("Track n", a duration, an id, a count).
constexpr std::size_t kShortFieldBytes = 32;

// One record appended to `out`: every field delimited, followed by the separator, the last by a
// line break. Room for the record is made once (`fields` fields at most, holding `textBytes` bytes
// of texts and the rest short fields, zero-filled) and written into directly. Each field has
// kShortFieldBytes of room beyond what it takes (a short field at least 8 of them), so the look
// for quotes after a field only ever reads zeros of the room.
class CsvRecord {
 public:
  CsvRecord(const CsvStyle& style, std::string& out, std::size_t fields, std::size_t textBytes)
      : style_(style), out_(out), start_(out.size()) {
    const std::size_t frame = style.separator.size() + 2 * style.delimiter.size();
    out_.resize(start_ + textBytes + fields * (frame + kShortFieldBytes) + 2);
    p_ = out_.data() + start_;
  }
  void Add(std::string_view text) {
    if (!first_) Put(style_.separator);
    first_ = false;
    Put(style_.delimiter);
    text = text.substr(0, kMaxFieldBytes);
    std::memcpy(p_, text.data(), text.size());
    BlankQuotesAndLineBreaks(p_, text.size());
    p_ += text.size();
    Put(style_.delimiter);
  }
  void AddNumber(std::size_t n) {
    char buffer[24];
    Add(std::string_view(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, n).ptr - buffer)));
  }
  void End() {
    Put(kLineEnd);
    out_.resize(static_cast<std::size_t>(p_ - out_.data()));
  }

 private:
  void Put(std::string_view bytes) {
    if (bytes.size() == 1) {
      *p_++ = bytes[0];
    } else {
      std::memcpy(p_, bytes.data(), bytes.size());
      p_ += bytes.size();
    }
  }
  const CsvStyle& style_;
  std::string& out_;
  std::size_t start_;
  char* p_;
  bool first_ = true;
};

// INI values stay on their line: a line break inside a title would start a new line (or section).
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

CsvStyle ParseCsvStyle(const std::string& delimiterSetting, const std::string& separatorSetting) {
  CsvStyle style;
  if (!MeansNone(delimiterSetting)) style.delimiter = delimiterSetting.substr(0, 1);
  if (MeansNone(separatorSetting)) {
  } else if (EqualsNoCase(separatorSetting, "<tab>")) {
    style.separator = "\t";
  } else if (EqualsNoCase(separatorSetting, "<ret>")) {
    style.separator = kLineEnd;
  } else if (EqualsNoCase(separatorSetting, "<sp>")) {
    style.separator = " ";
  } else {
    style.separator = separatorSetting.substr(0, 1);
  }
  return style;
}

std::string CsvFieldNamesRecord(const ExportOptions& options, const CsvStyle& style) {
  std::string out;
  CsvRecord record(style, out, 10 + 3 * kNamedTrackGroups, 256);  // names: up to 25 bytes
  for (const char* name : {"Artist", "Disc Title", "Category", "Year", "Copyright", "Disc Time", "CDDB ID", "Internal ID"})
    record.Add(name);
  if (options.discExtendedData) record.Add("Disc Extended Data");
  if (options.addTracks) {
    record.Add("Track Count");
    for (int k = 1; k <= kNamedTrackGroups; ++k) {
      record.Add(Format("Track #%02d Title", k, 0));
      if (options.trackDuration) record.Add(Format("Track #%02d Duration", k, 0));
      if (options.trackExtendedData) record.Add(Format("Track #%02d Extended  Data", k, 0));
    }
  }
  record.End();
  return out;
}

void AppendCsvDiscRecord(std::string& out, const RecordTexts& disc, const std::vector<TrackView>& tracks,
                         const ExportOptions& options, const CsvStyle& style) {
  if (tracks.empty()) return;
  std::size_t textBytes = disc.Artist.size() + disc.Title.size() + disc.Category.size() + disc.Year.size() +
                          disc.Copyright.size() + disc.ExtendedData.size();
  std::size_t fields = 10;
  if (options.addTracks) {
    fields += 3 * tracks.size();
    for (const TrackView& t : tracks) textBytes += t.Title.size() + t.ExtendedData.size();
  }
  CsvRecord record(style, out, fields, textBytes);
  char buffer[32];
  record.Add(disc.Artist);
  record.Add(disc.Title);
  record.Add(disc.Category);
  record.Add(disc.Year);
  record.Add(disc.Copyright);
  record.Add(MinutesSeconds(disc.DiscLength / 60, disc.DiscLength % 60, buffer));
  record.Add(Hex8(disc.CddbId, buffer));
  record.Add(Hex8(disc.InternalId, buffer));
  if (options.discExtendedData) record.Add(disc.ExtendedData);
  if (options.addTracks) {
    record.AddNumber(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const TrackView& t = tracks[i];
      record.Add(TrackTitleView(t.Title, i, buffer));
      if (options.trackDuration) record.Add(MinutesSeconds(t.LengthMin, t.LengthSec, buffer));
      if (options.trackExtendedData) record.Add(t.ExtendedData);
    }
  }
  record.End();
}

void AppendCsvDiscRecord(std::string& out, const CDisqueObject& disc, const ExportOptions& options,
                         const CsvStyle& style) {
  if (disc.Tracks.empty()) return;
  RecordTexts texts;
  std::vector<TrackView> tracks;
  ViewDisc(disc, texts, tracks);
  AppendCsvDiscRecord(out, texts, tracks, options, style);
}

std::string CsvDiscRecord(const CDisqueObject& disc, const ExportOptions& options, const CsvStyle& style) {
  std::string out;
  AppendCsvDiscRecord(out, disc, options, style);
  return out;
}

std::string IniExportHeader() {
  return std::string("; This CDPLAYER.INI compatible file was generated with") + kLineEnd +
         "; Corvane KV-CDPlayer - " + kMakerAddress + kLineEnd + kLineEnd;
}

std::string IniDiscSection(const CDisqueObject& disc) {
  if (disc.Tracks.empty()) return {};
  char id[16];
  std::snprintf(id, sizeof id, "[%X]", static_cast<unsigned>(disc.InternalId));
  std::string out = id;
  out += kLineEnd;
  out += "artist=" + OneLine(disc.Artist) + kLineEnd;
  out += "title=" + OneLine(disc.Title) + kLineEnd;
  out += "numtracks=" + std::to_string(disc.Tracks.size()) + kLineEnd;
  for (std::size_t i = 0; i < disc.Tracks.size(); ++i)
    out += std::to_string(i) + "=" + OneLine(TrackTitle(disc, i)) + kLineEnd;
  out += kLineEnd;
  return out;
}

}  // namespace kv::db
