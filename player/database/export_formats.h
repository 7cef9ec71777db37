#pragma once
// The texts of the two text export formats: CDPLAYER.INI-compatible sections and CSV records.
// Both write CR LF line ends (what CD Player and CSV readers expect). Pure functions.

#include <optional>
#include <string>

#include "player/database/disque_object.h"
#include "player/database/record_view.h"

namespace kv::db {

// The export settings ("ExportFieldNames" ... "ExportFieldSeparator"), defaults as the settings'.
struct ExportOptions {
  bool fieldNames = false;
  bool discExtendedData = false;
  bool addTracks = true;
  bool trackDuration = true;
  bool trackExtendedData = false;
  std::string fieldDelimiter = "\"";
  std::string fieldSeparator = ",";
};

// The delimiter and separator a CSV export writes. Delimiter: "<none>", "<sans>" (any case) or
// empty means none, else its first character. Separator: the same three mean none; "<tab>" a tab,
// "<ret>" a line break (written CR LF), "<sp>" a blank, else its first character.
struct CsvStyle {
  std::string delimiter;  // "" or one character
  std::string separator;  // "", one character, or "\r\n"
};
CsvStyle ParseCsvStyle(const std::string& delimiterSetting, const std::string& separatorSetting);

// The field names record ("Artist" ... with always 20 track groups when tracks are added).
std::string CsvFieldNamesRecord(const ExportOptions& options, const CsvStyle& style);
// One record for a disc; empty for a disc without tracks (not exported).
std::string CsvDiscRecord(const CDisqueObject& disc, const ExportOptions& options, const CsvStyle& style);
// The same, appended to `out`.
void AppendCsvDiscRecord(std::string& out, const CDisqueObject& disc, const ExportOptions& options,
                         const CsvStyle& style);
// The same for a record looked at in place.
void AppendCsvDiscRecord(std::string& out, const RecordTexts& disc, const std::vector<TrackView>& tracks,
                         const ExportOptions& options, const CsvStyle& style);

// The two comment lines and the empty line that open an INI export.
std::string IniExportHeader();
// "[%X]" with the internal id, artist=, title=, numtracks=, "i=title" per track ("Track n" for an
// empty title) and an empty line; empty for a disc without tracks (not exported).
std::string IniDiscSection(const CDisqueObject& disc);

inline constexpr const char* kMakerAddress = "http://www.corvane.com/";

}  // namespace kv::db
