#pragma once
// Importing a file into the player's database: the scan, the options (Keep or Overwrite), the merge,
// each worker under the front end's progress display - except the merge of a front end that knows
// its mode before the scan and shows no progress, which runs beside the scan (ModeBeforeScan).
// Used by the import command, the open-database notification and kvcd.
//
// Thread rules: the user-interface thread; the workers run inside the front end's RunWorker, the
// merge inside an AutoPack::WorkerScope.

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/worker.h"
#include "player/app/player_database.h"
#include "player/database/import_merge.h"
#include "player/database/import_types.h"

namespace kv::app {

class ImportFrontEnd {
 public:
  virtual ~ImportFrontEnd() = default;
  // Runs one worker to its end under the progress dialog "Import..." showing `text` (the scan's or
  // the merge's); its Cancel asks db::kImportStopQuestion and sets block.cancel.
  virtual void RunWorker(const char* text, platform::WorkerBlock& block,
                         const std::function<void(platform::WorkerBlock&)>& body) = 0;
  // The options after a scan that found discs: Keep (preset) or Overwrite; nullopt for Cancel.
  virtual std::optional<db::ImportMode> ChooseMode(const std::filesystem::path& source, const db::ImportScan& scan) = 0;
  // The mode when no options will be shown, known before the scan: with Keep the merge copies the
  // database's own discs while the source is still being scanned (its worker then waits, holding
  // the database, until ChooseMode answered). The database must be open by then.
  virtual std::optional<db::ImportMode> ModeBeforeScan() const { return std::nullopt; }
};

// Runs every worker at once on the caller's behalf and takes a fixed mode (the automatic import,
// the terminal). With `whileScanning` (the database is open by then) a Keep merge copies the
// database while the source is scanned. `onScanned`, when given, sees the scan before the merge
// goes on (it must not reach the database: the merge may be holding it); false cancels.
class ImportAtOnce final : public ImportFrontEnd {
 public:
  using ScanSeen = std::function<bool(const std::filesystem::path&, const db::ImportScan&)>;
  explicit ImportAtOnce(db::ImportMode mode, ScanSeen onScanned = {}, bool whileScanning = true)
      : mode_(mode), onScanned_(std::move(onScanned)), whileScanning_(whileScanning) {}
  void RunWorker(const char* text, platform::WorkerBlock& block,
                 const std::function<void(platform::WorkerBlock&)>& body) override;
  std::optional<db::ImportMode> ChooseMode(const std::filesystem::path& source, const db::ImportScan& scan) override;
  std::optional<db::ImportMode> ModeBeforeScan() const override {
    return whileScanning_ ? std::optional<db::ImportMode>(mode_) : std::nullopt;
  }

 private:
  db::ImportMode mode_;
  ScanSeen onScanned_;
  bool whileScanning_;
};

enum class ImportOutcome {
  Imported,         // merged (the index is saved by the merge)
  Cancelled,        // the scan or the merge was cancelled, or the options were
  NothingToImport,  // show db::kNothingToImportText
  Failed,           // the merge failed: the database is as it was
};

struct ImportResult {
  ImportOutcome outcome = ImportOutcome::Failed;
  db::ImportScan scan;
  db::MergeOutcome merge;  // its notice (when not empty) is for the user
};

ImportResult ImportFile(PlayerDatabase& database, const std::filesystem::path& source, ImportFrontEnd& frontEnd);

}  // namespace kv::app
