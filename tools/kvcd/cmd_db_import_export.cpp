// kvcd db import / db export: the import and export workers from the terminal.

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "player/settings/settings_store.h"
#include "player/database/database.h"
#include "player/database/export_discs.h"
#include "player/database/import_merge.h"
#include "player/database/import_scan.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {

namespace {

constexpr const char* kImportUsage = "usage: kvcd db import FILE [--overwrite]";
constexpr const char* kExportUsage =
    "usage: kvcd db export --format dbd|ini|csv [--title T] [--artist A] [--category C] [--copyright X] "
    "[--year Y] [--extended E] [OUT]\n"
    "  exports the discs the search finds (criteria: parts of the fields, any case); with no criteria every\n"
    "  disc that has an artist (discs without an artist are never found). The CSV layout and the default OUT\n"
    "  come from the export settings (kvcd settings).";

// The settings, open for the whole command: the import resets the append count kept there.
struct SettingsSession {
  SettingsSession() : secrets(platform::OpenSecretStore(nullptr)), store(registry, *secrets), settings(store.Load()) {}
  platform::Registry registry;
  std::unique_ptr<platform::SecretStore> secrets;
  settings::SettingsStore store;
  settings::Settings settings;
};

class SettingsAppendCount : public db::AppendCountStore {
 public:
  explicit SettingsAppendCount(SettingsSession& session) : session_(session) {}
  int Get() const override { return session_.settings.databaseAppendCount; }
  void Set(int count) override {
    session_.settings.databaseAppendCount = count;
    session_.store.WriteProfileInteger("misc", "DatabaseAppendCount", count);
  }

 private:
  SettingsSession& session_;
};

// The terminal's prompter: messages on stderr.
class TerminalPrompter : public platform::Prompter {
 public:
  bool Ask(int, const std::string&) override { return false; }
  void Inform(int, const std::string& text) override { std::fprintf(stderr, "%s\n", platform::AnsiToUtf8(text).c_str()); }
  void Error(int, const std::string& text) override { std::fprintf(stderr, "%s\n", platform::AnsiToUtf8(text).c_str()); }
  Choice AskRetryIgnoreAbort(int, const std::string&) override { return Choice::Abort; }
};

int Import(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!SplitOptions(args, {}, {"--overwrite"}, options, error)) return BadArguments(error + "\n" + kImportUsage);
  if (options.words.size() != 1) return BadArguments(kImportUsage);
  const std::filesystem::path source = options.words[0];

  db::ImportScan scan;
  platform::WorkerBlock scanBlock;
  platform::RunAndWait(scanBlock, [&](platform::WorkerBlock& b) { db::ScanImportFile(source, b, scan); });
  if (const std::string skipped = db::ImportSkippedNotice(scan); !skipped.empty())
    std::fprintf(stderr, "kvcd: %s\n", skipped.c_str());
  if (scan.entries.empty()) {
    std::fprintf(stderr, "%s\n", db::kNothingToImportText);
    return kExitFailed;
  }
  std::printf("%s: %zu disc(s)\n", db::ImportFormatName(scan.type), scan.entries.size());
  if (scan.damaged) std::fprintf(stderr, "kvcd: the file is damaged after its last disc listed\n");

  SettingsSession session;
  SettingsAppendCount appendCount(session);
  TerminalPrompter prompter;
  std::error_code ec;
  std::filesystem::create_directories(platform::DataFolder(), ec);
  db::Database database(platform::DataFolder(), &prompter);
  database.SetAppendCountStore(&appendCount);
  if (!database.Open()) return Failed("cannot open the database in " + database.Folder().string());

  const db::ImportMode mode = options.Has("--overwrite") ? db::ImportMode::Overwrite : db::ImportMode::Keep;
  db::MergeOutcome outcome;
  platform::WorkerBlock mergeBlock;
  platform::RunAndWait(mergeBlock,
                       [&](platform::WorkerBlock& b) { outcome = db::MergeImport(database, source, scan, mode, b); });
  if (!outcome.notice.empty()) prompter.Inform(0, outcome.notice);
  if (outcome.status != db::kImportDone) return Failed("the import failed; the database is as it was");
  std::printf("%zu disc(s) imported, %zu disc(s) in the database\n", outcome.imported, database.Index().Count());
  return kExitOk;
}

// OUT is the database, its index or its work file, by name or as the same file under another
// name: the export's rename would put the exported text in the database's place.
bool IsDatabaseFile(const db::Database& database, const std::filesystem::path& out) {
  for (const std::filesystem::path& own : {database.DatabasePath(), database.IndexPath(), database.PackPath()}) {
    std::error_code ec;
    if (std::filesystem::equivalent(out, own, ec)) return true;
    std::error_code a, b;
    const std::filesystem::path outName = std::filesystem::weakly_canonical(std::filesystem::absolute(out), a);
    const std::filesystem::path ownName = std::filesystem::weakly_canonical(std::filesystem::absolute(own), b);
    if (!a && !b && outName == ownName) return true;
  }
  return false;
}

int Export(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!SplitOptions(args, {"--format", "--title", "--artist", "--category", "--copyright", "--year", "--extended"}, {},
                    options, error))
    return BadArguments(error + "\n" + kExportUsage);
  const std::string* formatName = options.Find("--format");
  if (!formatName || options.words.size() > 1) return BadArguments(kExportUsage);
  db::ExportFormat format;
  if (*formatName == "dbd") format = db::ExportFormat::Database;
  else if (*formatName == "ini") format = db::ExportFormat::CdPlayerIni;
  else if (*formatName == "csv") format = db::ExportFormat::Csv;
  else return BadArguments("unknown format '" + *formatName + "'\n" + kExportUsage);

  // Criteria are typed in UTF-8; the discs hold single-byte text.
  auto criterion = [&](const char* name) {
    const std::string* v = options.Find(name);
    return v ? platform::Utf8ToAnsi(*v) : std::string();
  };
  const db::SearchCriteria criteria{criterion("--title"),     criterion("--artist"), criterion("--category"),
                                    criterion("--copyright"), criterion("--year"),   criterion("--extended")};

  SettingsSession session;
  const settings::Settings& s = session.settings;
  const std::filesystem::path out =
      options.words.empty() ? std::filesystem::path(platform::AnsiToUtf8(s.exportFileName)) : std::filesystem::path(options.words[0]);
  if (out.empty()) return BadArguments("no file to export to\n" + std::string(kExportUsage));
  db::ExportOptions exportOptions;
  exportOptions.fieldNames = s.exportFieldNames != 0;
  exportOptions.discExtendedData = s.exportDiscExtendedData != 0;
  exportOptions.addTracks = s.exportAddTracks != 0;
  exportOptions.trackDuration = s.exportTrackDuration != 0;
  exportOptions.trackExtendedData = s.exportTrackExtendedData != 0;
  exportOptions.fieldDelimiter = s.exportFieldDelimiter;
  exportOptions.fieldSeparator = s.exportFieldSeparator;

  TerminalPrompter prompter;
  db::Database database(platform::DataFolder(), &prompter);
  if (!database.Open()) return Failed("cannot open the database in " + database.Folder().string());
  if (IsDatabaseFile(database, out))
    return Failed("cannot export to " + out.string() + ": it is a file of the database itself");

  std::vector<db::DiscIndex::EntryId> found;
  platform::WorkerBlock searchBlock;
  platform::RunAndWait(searchBlock, [&](platform::WorkerBlock& b) { found = database.SearchDiscs(criteria, b); });
  if (found.empty()) {
    std::fprintf(stderr, "%s\n", db::kNoMatchText);
    return kExitFailed;
  }
  std::vector<db::CIndexObject> list;
  list.reserve(found.size());
  for (const db::DiscIndex::EntryId id : found) list.push_back(database.Index().View(id).ToObject());

  db::ExportOutcome outcome;
  platform::WorkerBlock exportBlock;
  platform::RunAndWait(exportBlock, [&](platform::WorkerBlock& b) {
    outcome = db::ExportDiscs(database, list, out, format, exportOptions, b);
  });
  if (!outcome.notice.empty()) prompter.Error(0, outcome.notice);
  if (outcome.status != db::kExportDone) return Failed("cannot write " + out.string());
  std::printf("%zu disc(s) exported to %s\n", outcome.written, out.c_str());
  return kExitOk;
}

}  // namespace

int RunDbImportExport(const Invocation& inv) {
  const std::vector<std::string> rest(inv.args.begin() + 1, inv.args.end());
  return inv.args[0] == "import" ? Import(rest) : Export(rest);
}

}  // namespace kv::kvcd
