#pragma once
// Type detection and the scan of an import source into the import list.
//
// Threads: ScanImportFile is a worker body (platform/worker.h); it reads only the source file and
// touches nothing of the database.

#include <filesystem>
#include <string_view>

#include "player/database/import_types.h"
#include "platform/worker.h"

namespace kv::db {

// The type from the first bytes of the file (up to 256) and its name: the 2.x header (32 bytes),
// the 1.0 header (30 bytes), else the extension after the last "." in lower case ("ini", "dpc").
ImportType DetectImportType(std::string_view header, std::string_view fileName);
// Reads the first 256 bytes of `path`; None when it can't be opened.
ImportType DetectImportType(const std::filesystem::path& path);

// Detects the type and builds the import list. A 1.0 record enters when its internal id is
// non-zero and its title and artist are not empty; a 2.x record when one of its ids is non-zero
// and its title and artist are not empty; text sources give every section or block that counts as
// a disc. When the source holds a disc more than once, the last one is kept (as packing keeps the
// newest record). Damage ends the scan with the discs before it. Polls the cancel flag between
// records or lines; progress is the position in the source, total its size. An unreadable or
// unknown file gives an empty list (status done).
ImportStatus ScanImportFile(const std::filesystem::path& path, platform::WorkerBlock& block, ImportScan& out);

// The file's modification date and time for the import options, in the program's date and time
// text (platform/datetime.h); empty when the file can't be examined.
std::string ImportFileDateText(const std::filesystem::path& path);

}  // namespace kv::db
