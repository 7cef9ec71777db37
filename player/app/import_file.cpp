#include "player/app/import_file.h"

#include "player/database/import_scan.h"

namespace kv::app {

void ImportAtOnce::RunWorker(const char*, platform::WorkerBlock& block,
                             const std::function<void(platform::WorkerBlock&)>& body) {
  platform::RunAndWait(block, body);
}

std::optional<db::ImportMode> ImportAtOnce::ChooseMode(const std::filesystem::path& source,
                                                       const db::ImportScan& scan) {
  if (onScanned_ && !onScanned_(source, scan)) return std::nullopt;
  return mode_;
}

ImportResult ImportFile(PlayerDatabase& database, const std::filesystem::path& source, ImportFrontEnd& frontEnd) {
  ImportResult r;
  platform::WorkerBlock scanBlock;
  frontEnd.RunWorker(db::kImportScanningText, scanBlock,
                     [&](platform::WorkerBlock& b) { db::ScanImportFile(source, b, r.scan); });
  if (scanBlock.result.load() == db::kImportCancelled) {
    r.outcome = ImportOutcome::Cancelled;
    return r;
  }
  if (r.scan.entries.empty()) {
    r.outcome = ImportOutcome::NothingToImport;
    return r;
  }
  const std::optional<db::ImportMode> mode = frontEnd.ChooseMode(source, r.scan);
  if (!mode) {
    r.outcome = ImportOutcome::Cancelled;
    return r;
  }
  platform::WorkerBlock mergeBlock;
  {
    AutoPack::WorkerScope writing(database.Pack());
    frontEnd.RunWorker(db::kImportProgressText, mergeBlock, [&](platform::WorkerBlock& b) {
      // A long step: the player's saves meanwhile are kept and written after the merge.
      database.Owner().RunLong(
          [&](db::Database& d) { r.merge = db::MergeImport(d, source, r.scan, *mode, b); });
    });
  }
  switch (r.merge.status) {
    case db::kImportDone:
      r.outcome = ImportOutcome::Imported;
      break;
    case db::kImportCancelled:
      r.outcome = ImportOutcome::Cancelled;
      break;
    default:
      r.outcome = ImportOutcome::Failed;
      break;
  }
  return r;
}

}  // namespace kv::app
