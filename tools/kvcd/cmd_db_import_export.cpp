// kvcd db import / db export: the import and export workers from the terminal.

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/codepage.h"
#include "player/app/import_file.h"
#include "player/app/player_database.h"
#include "player/app/settings_mappings.h"
#include "player/app/settings_session.h"
#include "player/database/export_discs.h"
#include "player/database/import_scan.h"
#include "tools/kvcd/commands.h"
#include "tools/kvcd/terminal_prompter.h"

namespace kv::kvcd {

namespace {

// The usage text printed for malformed import arguments.
constexpr const char* kImportUsage = "usage: kvcd db import FILE [--overwrite]";
// The usage text printed for export, also appended to export's option errors.
constexpr const char* kExportUsage =
    "usage: kvcd db export --format dbd|ini|csv [--title T] [--artist A] [--category C] [--copyright X] "
    "[--year Y] [--extended E] [OUT]\n"
    "  exports the discs the search finds (criteria: parts of the fields, any case); with no criteria every\n"
    "  disc that has an artist (discs without an artist are never found). The CSV layout and the default OUT\n"
    "  come from the export settings (kvcd settings).";

// Sections of a text source that were no disc, and why (before anything else about the file).
void TellSkipped(const db::ImportScan& scan) {
  // Prints the notice only when the scan skipped something. It is called from the scan callback
  // and again on the nothing-to-import path.
  if (const std::string skipped = db::ImportSkippedNotice(scan); !skipped.empty())
    std::fprintf(stderr, "kvcd: %s\n", skipped.c_str());
}

int Import(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  // --overwrite is in the second list and takes no value; exactly one word, the source file, must
  // remain.
  if (!SplitOptions(args, {}, {"--overwrite"}, options, error)) return BadArguments(error + "\n" + kImportUsage);
  if (options.words.size() != 1) return BadArguments(kImportUsage);
  const std::filesystem::path source = options.words[0];

  const auto session = app::SettingsSession::OpenProgram();
  TerminalPrompter prompter;
  app::PlayerDatabase database(*session, prompter, ReportAutomaticPack);
  // What the options dialog shows. The database is made only for a file that proved importable;
  // one that exists is opened first for a file of a type that can be imported, so that with Keep
  // its discs are copied while the file is scanned.
  const bool overwrite = options.Has("--overwrite");
  bool opened = false;
  // A successful Open is remembered and not repeated; a failed one is attempted again on the next
  // call.
  auto open = [&] {
    opened = opened || database.Open();
    return opened;
  };
  std::error_code ec;
  // Keep mode, an existing database file and a detectable source type are all required. The
  // error_code overload keeps is_regular_file from throwing.
  const bool whileScanning = !overwrite && std::filesystem::is_regular_file(database.Database().DatabasePath(), ec) &&
                             db::DetectImportType(source) != db::ImportType::None;
  // In that case the database must open before the scan starts.
  if (whileScanning && !open()) return Failed("cannot open the database in " + database.Folder().string());
  app::ImportAtOnce terminal(overwrite ? db::ImportMode::Overwrite : db::ImportMode::Keep,
                             [&](const std::filesystem::path&, const db::ImportScan& scan) {
                               TellSkipped(scan);
                               std::printf("%s: %zu disc(s)\n", db::ImportFormatName(scan.type), scan.entries.size());
                               if (scan.damaged)
                                 std::fprintf(stderr, "kvcd: the file is damaged after its last disc listed\n");
                               std::fflush(stdout);
                               return open();
                             },
                             whileScanning);
  const app::ImportResult result = app::ImportFile(database, source, terminal);
  // The skipped notice is printed here too, so it is not lost when nothing in the file was
  // importable.
  if (result.outcome == app::ImportOutcome::NothingToImport) {
    TellSkipped(result.scan);
    std::fprintf(stderr, "%s\n", db::kNothingToImportText);
    return kExitFailed;
  }
  // Here opened is false only if the database never opened, either before the scan or in the
  // callback.
  if (!opened) return Failed("cannot open the database in " + database.Folder().string());
  // The merge notice is shown as information whether or not the import succeeded.
  if (!result.merge.notice.empty()) prompter.Inform(0, result.merge.notice);
  if (result.outcome != app::ImportOutcome::Imported) return Failed("the import failed; the database is as it was");
  std::printf("%zu disc(s) imported, %zu disc(s) in the database\n", result.merge.imported,
              database.Database().Index().Count());
  return kExitOk;
}

// Picks the format, builds single-byte criteria, resolves the output file, searches the opened
// database and exports the matches in one worker run.
int Export(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!SplitOptions(args, {"--format", "--title", "--artist", "--category", "--copyright", "--year", "--extended"}, {},
                    options, error))
    return BadArguments(error + "\n" + kExportUsage);
  const std::string* formatName = options.Find("--format");
  if (!formatName || options.words.size() > 1) return BadArguments(kExportUsage);
  db::ExportFormat format;
  // Only dbd, ini and csv are accepted, and each maps to one ExportFormat.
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

  const auto session = app::SettingsSession::OpenProgram();
  const settings::Settings& s = session->Current();
  const std::filesystem::path out =
      options.words.empty() ? std::filesystem::path(platform::AnsiToUtf8(s.exportFileName)) : std::filesystem::path(options.words[0]);
  if (out.empty()) return BadArguments("no file to export to\n" + std::string(kExportUsage));
  const db::ExportOptions exportOptions = app::ExportOptionsFrom(s);

  TerminalPrompter prompter;
  app::PlayerDatabase player(*session, prompter, ReportAutomaticPack);
  if (!player.Open()) return Failed("cannot open the database in " + player.Folder().string());
  db::Database& database = player.Database();
  // Refuses an output path that belongs to the opened database.
  if (player.IsOwnFile(out))
    return Failed("cannot export to " + out.string() + ": it is a file of the database itself");

  std::vector<db::DiscIndex::EntryId> found;
  platform::WorkerBlock searchBlock;
  platform::RunAndWait(searchBlock, [&](platform::WorkerBlock& b) { found = database.SearchDiscs(criteria, b); });
  // An empty search result means failure, with the library's no-match text.
  if (found.empty()) {
    std::fprintf(stderr, "%s\n", db::kNoMatchText);
    return kExitFailed;
  }
  std::vector<db::CIndexObject> list;
  list.reserve(found.size());
  // Each found index entry is converted to an object in search order, and that order is the export
  // order.
  for (const db::DiscIndex::EntryId id : found) list.push_back(database.Index().View(id).ToObject());

  db::ExportOutcome outcome;
  platform::WorkerBlock exportBlock;
  platform::RunAndWait(exportBlock, [&](platform::WorkerBlock& b) {
    outcome = db::ExportDiscs(database, list, out, format, exportOptions, b);
  });
  // The notice is shown before the status is checked, so it also appears on success.
  if (!outcome.notice.empty()) prompter.Error(0, outcome.notice);
  if (outcome.status != db::kExportDone) return Failed("cannot write " + out.string());
  std::printf("%zu disc(s) exported to %s\n", outcome.written, out.c_str());
  return kExitOk;
}

}  // namespace

int RunDbImportExport(const Invocation& inv) {
  const std::vector<std::string> rest(inv.args.begin() + 1, inv.args.end());
  // Only import and export are routed here by RunDbCommand; anything other than "import" goes to
  // Export.
  return inv.args[0] == "import" ? Import(rest) : Export(rest);
}

}  // namespace kv::kvcd
