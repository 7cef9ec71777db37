#pragma once
// MergeImport: the discs of an import list go into the database, which is rewritten as a whole,
// as packing does: the existing discs (newest record of each, in file order) and then the imported
// ones are written to KVCDPlay.tmp beside the database, which is fsync'ed and renamed over
// KVCDPlay.dbd in one step; the index is replaced by the new entries in that order, the append
// count is reset and the index saved. Failure or cancel before the rename leaves the database and
// the index as they were and removes the work file. The rewrite happens even when no disc is left
// to import. The work file is taken under its exclusive lock (work_file.h): while a pack or another
// import holds it, the import fails at once with kImportBusyText and leaves that file alone. When
// the new index can't be saved, the old index file is removed (it is rebuilt by a scan at the next
// start), IndexChanged is set and the notice says so.
//
// Records of a 2.x source are copied as stored when the source still carries the stamp the scan
// saw; otherwise it is read again record by record, and a record that is no longer where the scan
// found it fails the import. Either way the files come out the same.
//
// Conflicts: an imported and an existing disc match when they share a non-zero CDDB id or a
// non-zero internal id. Keep drops matching imports; Overwrite drops matching existing discs.
// Discs of text sources get "<untitled>" and "Various Artists" for an empty title or artist; .dpc
// discs get RepairTrackLengths.
//
// Threads: a worker body (platform/worker.h) run while its caller holds off every other database
// step. The database's writer lock is taken only for the final rename, never while the worker can
// be held at the pause gate. It never calls the prompter: a notice for the user is left in
// `notice`.

#include <filesystem>
#include <functional>
#include <string>

#include "player/database/database.h"
#include "player/database/import_types.h"
#include "platform/worker.h"

namespace kv::db {

struct MergeOutcome {
  ImportStatus status = kImportFailed;
  std::string notice;        // for the user, when not empty
  std::size_t imported = 0;  // discs taken from the source
  std::size_t discs = 0;     // discs in the database afterwards
  bool copiedAsStored = false;  // the source was unchanged since the scan: its records were copied as stored
};

// Sets block.result to the status and block.total/progress as it goes.
MergeOutcome MergeImport(Database& db, const std::filesystem::path& source, const ImportScan& scan, ImportMode mode,
                         platform::WorkerBlock& block);

// The same while the import list of a source of type `type` is still being made on another
// thread: `awaitScan` waits for it and returns it, or null when there is nothing to import (the
// scan was cancelled, found nothing or the user said no), which cancels the merge and leaves the
// database as it was. With Keep the database's own discs are copied meanwhile; Overwrite needs
// the list first. A list of another type than `type` cancels too.
using AwaitScan = std::function<const ImportScan*()>;
MergeOutcome MergeImport(Database& db, const std::filesystem::path& source, ImportType type, ImportMode mode,
                         const AwaitScan& awaitScan, platform::WorkerBlock& block);

}  // namespace kv::db
