#pragma once
// What an import works with: the four kinds of source file, the import list a scan builds and the
// texts the import shows.

#include <cstdint>
#include <string>
#include <vector>

#include "player/database/file_stamp.h"
#include "player/database/index_object.h"

namespace kv::db {

// Source types, numbered as the import options show them (0: not importable).
enum class ImportType { None = 0, Database1 = 1, Database2 = 2, CdPlayerIni = 3, DiscPlay = 4 };

// The format name shown for a type ("" for None).
const char* ImportFormatName(ImportType type);

// One importable disc of the source. `disc.RecordPos` is the record's byte position in the source
// (types 1 and 2; 0 for text sources). `ordinal` numbers the discs of the source in file order,
// counting every disc the reader produced, so a second pass over a text source finds the same one.
struct ImportEntry {
  CIndexObject disc;
  std::uint32_t ordinal = 0;
  // Type 2: the record's length in the source, and whether it is stored in the writer's own form
  // (so its bytes can be copied as they are).
  std::uint32_t length = 0;
  bool asStored = false;
};

struct ImportScan {
  ImportType type = ImportType::None;
  std::vector<ImportEntry> entries;
  bool damaged = false;  // the source had damage; `entries` holds the discs before it
  // Text sources: sections or blocks with an id left out for their track count (missing, or not
  // from 1 to 99).
  std::size_t skippedForTrackCount = 0;
  // Type 2: the source's stamp when the scan began, when it tells this version of the file from
  // any later one (exists false otherwise). While the source still carries it, the merge copies
  // the listed records as stored instead of reading the file again.
  FileStamp sourceStamp;
};

// What the user is told about the sections a scan skipped; empty when none was.
std::string ImportSkippedNotice(const ImportScan& scan);

enum class ImportMode { Keep, Overwrite };

// Worker results of the scan and the merge (the database workers' codes).
enum ImportStatus { kImportDone = 0, kImportCancelled = 1, kImportFailed = 2 };

// A disc of a text source has from 1 to this many tracks (an audio disc holds 99); a section or
// block whose count lies outside is no disc.
inline constexpr int kMaxImportTracks = 99;

inline constexpr const char* kNothingToImportText = "No disc found or invalid file format.";
inline constexpr const char* kImportDialogTitle = "Import...";
inline constexpr const char* kImportScanningText = "Scanning the file to import ...";
inline constexpr const char* kImportProgressText = "Importing in progress ...";
// The notice of an import that found the database's work file taken by a pack or another import.
inline constexpr const char* kImportBusyText =
    "The database is being packed or imported by another program. Please try again later.";
// How the notice of an import that could not save the new index begins (why follows, then that
// it is rebuilt at the next start).
inline constexpr const char* kImportIndexNotSavedText = "The discs were imported, but the index could not be saved";
// How the notice of an import that failed begins (what failed and why follow).
inline constexpr const char* kImportFailedText = "The discs could not be imported";
inline constexpr const char* kImportStopQuestion = "Do you really want to stop the import process?";
// Defaults of text sources for a disc without a title or an artist.
inline constexpr const char* kUntitledDiscTitle = "<untitled>";
inline constexpr const char* kVariousArtists = "Various Artists";

}  // namespace kv::db
