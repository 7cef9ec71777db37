/*
 * Runs `kvcd report`: options on the command line override the program's stored report settings,
 * the disc database is searched with the given criteria, the matching discs' records are loaded
 * and sorted, and the report is printed to the PDF named by --pdf. Search, loading and printing
 * each run under RunWatched, so SIGINT or SIGTERM cancels the running step and the command ends
 * with "interrupted; nothing written". The Qt application is created only once records are in
 * hand, after ChooseQtPlatform. Bad options end in BadArguments; no database, no match,
 * interruption or a failed write end in Failed or kExitFailed.
 */
#include "tools/kvcd-report/report_command.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <QGuiApplication>

#include "platform/codepage.h"
#include "platform/files.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/database/database.h"
#include "player/database/export_discs.h"
#include "player/report/qt/report_output.h"
#include "player/report/report_records.h"
#include "player/report/report_settings.h"
#include "player/report/user_name.h"
#include "tools/kvcd/commands.h"
#include "tools/kvcd/terminal_prompter.h"

namespace kv::kvcd {

namespace {

// Once set, the flag is never cleared, so one interrupt cancels the step it lands in and makes
// each later check end the command.
volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) { interrupted = 1; }

// Runs a worker to its end; Ctrl+C (or SIGTERM) cancels it.
void RunWatched(platform::WorkerBlock& block, std::function<void(platform::WorkerBlock&)> body) {
  // The callback copies the interrupt flag into the block's cancel flag; callers test
  // `interrupted` afterwards to tell a cancelled run from a finished one.
  platform::RunAndWait(block, std::move(body), [&block](const platform::WorkerBlock&) {
    if (interrupted) block.cancel.store(true);
  });
}

// "0" or "1" for an on/off option.
bool Switch(const Options& options, const char* name, bool& value, std::string& error) {
  // An absent option leaves `value` as the settings had it; only exactly "0" or "1" is accepted,
  // so "true" or "01" fail.
  const std::string* v = options.Find(name);
  if (!v) return true;
  if (*v != "0" && *v != "1") {
    error = std::string(name) + " takes 0 or 1";
    return false;
  }
  value = *v == "1";
  return true;
}

bool ApplyOptions(const Options& options, report::ReportOptions& o, std::string& error) {
  if (const std::string* f = options.Find("--format")) {
    // One digit only: "3" gives format 3, while "10" fails on its length and "6" on its range.
    if (f->size() != 1 || (*f)[0] < '0' || (*f)[0] > '5') {
      error = "--format takes 0 to 5";
      return false;
    }
    o.format = static_cast<report::ReportFormat>((*f)[0] - '0');
  }
  // The chain stops at the first bad switch, with `error` naming it; switches before it are
  // already set in `o`, but the caller gives up on failure.
  if (!Switch(options, "--group-category", o.groupCategory, error) ||
      !Switch(options, "--group-artist", o.groupArtist, error) ||
      !Switch(options, "--extended", o.extendedData, error) ||
      !Switch(options, "--advanced", o.advancedInfo, error) ||
      !Switch(options, "--header-footer", o.headerFooter, error))
    return false;
  // Texts are typed in UTF-8; the report draws single-byte text.
  if (const std::string* v = options.Find("--header")) o.header = platform::Utf8ToAnsi(*v);
  if (const std::string* v = options.Find("--sub-header")) o.subHeader = platform::Utf8ToAnsi(*v);
  if (const std::string* v = options.Find("--footer")) o.footer = platform::Utf8ToAnsi(*v);
  if (const std::string* v = options.Find("--font")) o.font = platform::Utf8ToAnsi(*v);
  return true;
}

// Qt needs a platform even to measure fonts; without a display it draws off screen.
void ChooseQtPlatform() {
  // Either display variable counts; a QT_QPA_PLATFORM the user set is never overwritten.
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!display && !std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace

int RunReport(int& argc, char** argv, const std::vector<std::string>& args) {
  Options options;
  std::string error;
  const std::vector<std::string> known = {
      "--format",   "--title",          "--artist",       "--category", "--copyright",     "--year",
      "--extended-text", "--group-category", "--group-artist", "--extended", "--advanced", "--header-footer",
      "--header",   "--sub-header",     "--footer",       "--font",     "--paper",         "--pdf"};
  if (!SplitOptions(args, known, {}, options, error)) return BadArguments(error + "\nusage:\n" + kReportUsage);
  const std::string* out = options.Find("--pdf");
  // --pdf must be given and not empty, and no words outside options are allowed.
  if (!out || out->empty() || !options.words.empty()) return BadArguments(std::string("usage:\n") + kReportUsage);

  report::PdfSetup setup;
  if (const std::string* paper = options.Find("--paper")) {
    // Without --paper the PdfSetup default stays.
    if (*paper == "a4") setup.pageSize = QPageSize::A4;
    else if (*paper == "letter") setup.pageSize = QPageSize::Letter;
    else return BadArguments("--paper takes a4 or letter");
  }

  const auto session = app::SettingsSession::OpenProgram();
  // The stored settings give the starting values; ApplyOptions overrides only the options that
  // were given.
  report::ReportOptions reportOptions = report::ReportOptionsFrom(session->Current());
  if (!ApplyOptions(options, reportOptions, error)) return BadArguments(error);

  // A criterion not given becomes an empty string; given ones are converted to single-byte text
  // like the header texts.
  auto criterion = [&](const char* name) {
    const std::string* v = options.Find(name);
    return v ? platform::Utf8ToAnsi(*v) : std::string();
  };
  const db::SearchCriteria criteria{criterion("--title"),     criterion("--artist"), criterion("--category"),
                                    criterion("--copyright"), criterion("--year"),   criterion("--extended-text")};

  TerminalPrompter prompter;
  app::PlayerDatabase player(*session, prompter);
  if (!player.OpenForReading())
    return Failed("no database in " + player.Folder().string() + " (see kvcd db create)");
  db::Database& database = player.Database();

  // The handlers go in only after the database is open, so an interrupt before that ends the
  // process the default way.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);

  std::vector<db::DiscIndex::EntryId> found;
  platform::WorkerBlock searchBlock;
  RunWatched(searchBlock, [&](platform::WorkerBlock& b) { found = database.SearchDiscs(criteria, b); });
  // Checked right after the search, so whatever a cancelled search returned is dropped.
  if (interrupted) return Failed("interrupted; nothing written");
  if (found.empty()) {
    std::fprintf(stderr, "%s\n", db::kNoMatchText);
    return kExitFailed;
  }
  std::vector<db::CIndexObject> matches;
  matches.reserve(found.size());
  // Each id found is turned into its index object through the database's index view.
  for (const db::DiscIndex::EntryId id : found) matches.push_back(database.Index().View(id).ToObject());

  report::ReportRecords records;
  platform::WorkerBlock loadBlock;
  RunWatched(loadBlock, [&](platform::WorkerBlock& b) { records = report::LoadReportRecords(database, matches, b); });
  if (interrupted) return Failed("interrupted; nothing written");
  if (records.empty()) {
    std::fprintf(stderr, "%s\n", report::kNoDiscToPrintText);
    return kExitFailed;
  }
  // Sorting uses the final options, so the grouping switches from the command line take effect.
  report::SortReportRecords(records, reportOptions);

  ChooseQtPlatform();
  // argc is taken by reference and passed through, as QGuiApplication keeps a reference to it.
  QGuiApplication application(argc, argv);
  const report::FieldValues fields = report::FieldValuesAt(std::time(nullptr), report::UserFullName());
  report::PrintOutcome outcome;
  platform::WorkerBlock printBlock;
  RunWatched(printBlock, [&](platform::WorkerBlock& b) {
    outcome = report::PrintReportToPdf(*out, records, reportOptions, fields, setup, b);
  });
  // Cancellation during printing is read from the outcome, not from the flag.
  if (outcome.status == report::kPrintCancelled) return Failed("interrupted; nothing written");
  if (outcome.status != report::kPrintDone) return Failed("cannot write the report to " + *out);
  std::printf("%zu disc(s), %d page(s) written to %s\n", records.size(), outcome.pages, out->c_str());
  return kExitOk;
}

}  // namespace kv::kvcd
