/*
 * The start-up offer to import the older installation's database, and the automatic import it can
 * lead to. PreviousVersionDatabase turns the program folder into the older database's path.
 * OfferPreviousVersionImport uses the caller's flag to decide whether to offer, and passes the
 * path it finds to the caller's import function. ImportFileAutomatically runs ScanImportFile and
 * then MergeImport in Keep mode, each through RunAndWait, and tells the optional prompter what
 * happened. The merge starts only after the scan has ended as done and listed at least one disc.
 */
#include "player/database/import_startup.h"

#include <system_error>

#include "player/database/import_merge.h"
#include "player/database/import_scan.h"
#include "platform/string_table.h"

namespace kv::db {

namespace {
constexpr int kPreviousVersionQuestion = 103;
constexpr int kImportLaterNotice = 105;
}  // namespace

std::filesystem::path PreviousVersionDatabase(const std::string& programFolder) {
  std::string folder = programFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::size_t slash = folder.rfind('/');
  // A folder without a slash, and one directly under the root such as "/opt", both leave an empty
  // string here, so the path becomes "/KV-CDPlayer21/KVCDPlay.dbd".
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  return std::filesystem::path(folder + "/KV-CDPlayer21/KVCDPlay.dbd");
}

bool OfferPreviousVersionImport(std::int32_t& autoImportV21, const std::string& programFolder,
                                platform::Prompter& prompter,
                                const std::function<bool(const std::filesystem::path&)>& importFile) {
  if (autoImportV21 != 0) return false;
  // The flag is set before the file check, so a missing database or a No answer also ends the
  // offer for later starts; only a failed import puts it back to 0.
  autoImportV21 = 1;
  const std::filesystem::path previous = PreviousVersionDatabase(programFolder);
  std::error_code ec;
  // The error_code overload makes an unreadable path count as absent instead of throwing.
  if (!std::filesystem::is_regular_file(previous, ec)) return false;
  if (prompter.Ask(kPreviousVersionQuestion, platform::LoadString(kPreviousVersionQuestion))) {
    if (!importFile(previous)) autoImportV21 = 0;
  } else {
    prompter.Inform(kImportLaterNotice, platform::LoadString(kImportLaterNotice));
  }
  return true;
}

bool ImportFileAutomatically(Database& db, const std::filesystem::path& source, platform::Prompter* prompter) {
  ImportScan scan;
  platform::WorkerBlock scanBlock;
  platform::RunAndWait(scanBlock, [&](platform::WorkerBlock& b) { ScanImportFile(source, b, scan); });
  // A cancelled or failed scan returns false without telling the user anything.
  if (scanBlock.result.load() != kImportDone) return false;
  // The skipped notice comes before the empty check, so the user learns of sections left out for
  // their track count even when no disc remains.
  if (const std::string skipped = ImportSkippedNotice(scan); !skipped.empty() && prompter) prompter->Inform(0, skipped);
  if (scan.entries.empty()) {
    if (prompter) prompter->Error(0, kNothingToImportText);
    return false;
  }
  MergeOutcome outcome;
  platform::WorkerBlock mergeBlock;
  // `outcome` is captured by reference and read only after RunAndWait has returned.
  platform::RunAndWait(mergeBlock,
                       [&](platform::WorkerBlock& b) { outcome = MergeImport(db, source, scan, ImportMode::Keep, b); });
  if (!outcome.notice.empty() && prompter) prompter->Inform(0, outcome.notice);
  return outcome.status == kImportDone;
}

}  // namespace kv::db
