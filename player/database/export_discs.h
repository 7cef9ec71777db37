#pragma once
// ExportDiscs: writes the listed discs to a new file as a database file, a CDPLAYER.INI-compatible
// text or CSV text. Each disc is loaded by its two ids as a lookup does; a disc that is not indexed
// or whose record is damaged is skipped. The file is written beside its name and put in place only
// when complete, so a cancelled or failed export (a full disk, a read error of the database) leaves
// no partial file and an existing file as it was; a failure says why in `notice`. The database is
// never changed.
//
// Threads: a worker body (platform/worker.h) run while its caller holds off every other database
// step; it reads the index and the database file only.

#include <filesystem>
#include <vector>

#include "player/database/database.h"
#include "player/database/export_formats.h"
#include "player/database/index_object.h"
#include "platform/worker.h"

namespace kv::db {

enum class ExportFormat { Database = 0, CdPlayerIni = 1, Csv = 2 };
enum ExportStatus { kExportDone = 0, kExportCancelled = 1, kExportFailed = 2 };

struct ExportOutcome {
  ExportStatus status = kExportFailed;
  std::size_t written = 0;  // discs written to the file
  std::string notice;       // why it failed, for the user
};

// Progress counts the list entries visited; total is the list size. Sets block.result.
ExportOutcome ExportDiscs(Database& db, const std::vector<CIndexObject>& discs, const std::filesystem::path& file,
                          ExportFormat format, const ExportOptions& options, platform::WorkerBlock& block);

// How the notice of an export that failed begins (what failed and why follow).
inline constexpr const char* kExportFailedText = "The discs could not be exported";
inline constexpr const char* kExportStopQuestion = "Do you really want to stop the export process?";
inline constexpr const char* kNoMatchText = "No match found.";
inline constexpr const char* kNothingToExportText = "No disc to export. Aborting.";
inline constexpr const char* kExportOverwriteQuestion = "The file \"%s\" already exists. Overwrite it?";

}  // namespace kv::db
