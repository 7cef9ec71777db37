#include "player/app/import_file.h"

#include <condition_variable>
#include <mutex>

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

namespace {

void SetOutcome(ImportResult& r) {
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
}

// The merge after the scan, under the front end's progress display.
void MergeScanned(PlayerDatabase& database, const std::filesystem::path& source, db::ImportMode mode,
                  ImportFrontEnd& frontEnd, ImportResult& r) {
  platform::WorkerBlock mergeBlock;
  {
    AutoPack::WorkerScope writing(database.Pack());
    frontEnd.RunWorker(db::kImportProgressText, mergeBlock, [&](platform::WorkerBlock& b) {
      // A long step: the player's saves meanwhile are kept and written after the merge.
      database.Owner().RunLong([&](db::Database& d) { r.merge = db::MergeImport(d, source, r.scan, mode, b); });
    });
  }
  SetOutcome(r);
}

// Keep, without options to show: the merge copies the database's own discs on a worker of its
// own while the source is scanned, then waits for the list. The front ends that know their mode
// before the scan show no progress, so this worker runs outside RunWorker.
ImportResult ImportWhileScanning(PlayerDatabase& database, const std::filesystem::path& source, db::ImportType type,
                                 ImportFrontEnd& frontEnd) {
  ImportResult r;
  std::mutex mutex;
  std::condition_variable decided;
  std::optional<bool> go;  // the list is ready (true) or there is nothing to import (false)
  platform::WorkerBlock mergeBlock;
  platform::WorkerThread merge;
  std::optional<db::ImportMode> mode;
  {
    AutoPack::WorkerScope writing(database.Pack());
    merge.Start(
        mergeBlock,
        [&](platform::WorkerBlock& b) {
          database.Owner().RunLong([&](db::Database& d) {
            r.merge = db::MergeImport(d, source, type, db::ImportMode::Keep,
                                      [&]() -> const db::ImportScan* {
                                        std::unique_lock<std::mutex> lock(mutex);
                                        decided.wait(lock, [&] { return go.has_value(); });
                                        return *go ? &r.scan : nullptr;
                                      },
                                      b);
          });
        },
        platform::ThreadPriority::Normal);
    struct Decide {
      std::mutex& mutex;
      std::condition_variable& decided;
      std::optional<bool>& go;
      platform::WorkerBlock& block;
      platform::WorkerThread& merge;
      // Once: false also stops the copy under way.
      void operator()(bool value) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          if (go) return;
          go = value;
          if (!value) block.cancel = true;
        }
        decided.notify_all();
      }
      ~Decide() {
        (*this)(false);  // whatever happened, the merge is not left waiting
        merge.Join();
      }
    } decide{mutex, decided, go, mergeBlock, merge};

    platform::WorkerBlock scanBlock;
    frontEnd.RunWorker(db::kImportScanningText, scanBlock,
                       [&](platform::WorkerBlock& b) { db::ScanImportFile(source, b, r.scan); });
    if (scanBlock.result.load() == db::kImportCancelled) {
      r.outcome = ImportOutcome::Cancelled;
    } else if (r.scan.entries.empty()) {
      r.outcome = ImportOutcome::NothingToImport;
    } else if (mode = frontEnd.ChooseMode(source, r.scan); !mode) {
      r.outcome = ImportOutcome::Cancelled;
    } else if (*mode == db::ImportMode::Keep) {
      decide(true);
      merge.Join();
      SetOutcome(r);
      return r;
    }
    decide(false);
    merge.Join();
    r.merge = db::MergeOutcome{};  // nothing was merged: the database is as it was
    r.merge.status = db::kImportCancelled;
    if (!mode || *mode == db::ImportMode::Keep) return r;
  }
  // The options chose otherwise after all: the merge the usual way.
  MergeScanned(database, source, *mode, frontEnd, r);
  return r;
}

}  // namespace

ImportResult ImportFile(PlayerDatabase& database, const std::filesystem::path& source, ImportFrontEnd& frontEnd) {
  if (frontEnd.ModeBeforeScan() == db::ImportMode::Keep) {
    // A source of no known type goes the usual way: its scan finds nothing.
    const db::ImportType type = db::DetectImportType(source);
    if (type != db::ImportType::None) return ImportWhileScanning(database, source, type, frontEnd);
  }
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
  MergeScanned(database, source, *mode, frontEnd, r);
  return r;
}

}  // namespace kv::app
