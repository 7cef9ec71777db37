#include "player/database/export_formats.h"

#include <cstdio>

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

std::string Hex8(std::int32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(v));
  return buffer;
}

std::string TrackTitle(const CDisqueObject& disc, std::size_t i) {
  return disc.Tracks[i].Title.empty() ? "Track " + std::to_string(i + 1) : disc.Tracks[i].Title;
}

// One record: every field delimited, followed by the separator, the last by a line break.
class CsvRecord {
 public:
  explicit CsvRecord(const CsvStyle& style) : style_(style) {}
  void Add(std::string_view text) {
    if (!first_) out_ += style_.separator;
    first_ = false;
    out_ += style_.delimiter;
    const std::string_view cut = text.substr(0, kMaxFieldBytes);
    for (char c : cut) out_.push_back(c == '"' || c == '\r' || c == '\n' ? ' ' : c);
    out_ += style_.delimiter;
  }
  std::string Take() { return out_ + kLineEnd; }

 private:
  const CsvStyle& style_;
  std::string out_;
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
  CsvRecord record(style);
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
  return record.Take();
}

std::string CsvDiscRecord(const CDisqueObject& disc, const ExportOptions& options, const CsvStyle& style) {
  if (disc.Tracks.empty()) return {};
  CsvRecord record(style);
  record.Add(disc.Artist);
  record.Add(disc.Title);
  record.Add(disc.Category);
  record.Add(disc.Year);
  record.Add(disc.Copyright);
  record.Add(Format("%d:%02d", disc.DiscLength / 60, disc.DiscLength % 60));
  record.Add(Hex8(disc.CddbId));
  record.Add(Hex8(disc.InternalId));
  if (options.discExtendedData) record.Add(disc.ExtendedData);
  if (options.addTracks) {
    record.Add(std::to_string(disc.Tracks.size()));
    for (std::size_t i = 0; i < disc.Tracks.size(); ++i) {
      const CTrackObject& t = disc.Tracks[i];
      record.Add(TrackTitle(disc, i));
      if (options.trackDuration) record.Add(Format("%d:%02d", t.LengthMin, t.LengthSec));
      if (options.trackExtendedData) record.Add(t.ExtendedData);
    }
  }
  return record.Take();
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
