// kvcd cddb batch [--choose N] | cddb submit ID
// The batch query of every blank disc of the database, and the submission of one disc by e-mail,
// with the values of the settings ("CddbSite", "SmtpHost", "Email", "CddbSubmitAddress").

#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "player/app/cddb_site_lists.h"
#include "player/app/player_database.h"
#include "player/app/settings_mappings.h"
#include "player/app/settings_session.h"
#include "player/app/submit_sequence.h"
#include "player/cddb/batch_query.h"
#include "tools/kvcd/commands.h"
#include "tools/kvcd/terminal_prompter.h"

namespace kv::kvcd {
namespace {

// Converts single-byte text to UTF-8 and prints it as one line.
void Print(const std::string& ansi) { std::printf("%s\n", platform::AnsiToUtf8(ansi).c_str()); }

// Accepts 1 to 8 characters, so the value fits in 32 bits. Shorter text is read as it stands, so
// "1a" gives 0x1A, and zero is refused.
bool ParseDiscId(const std::string& text, std::int32_t& id) {
  if (text.empty() || text.size() > 8) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (*end != '\0' || value == 0) return false;
  // Passing through uint32 keeps the bit pattern, so "FFFFFFFF" becomes -1.
  id = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return true;
}

// The terminal asks nothing: the parameters are set with `kvcd settings set`, the disc is shown
// and sent.
class TerminalSubmission final : public app::SubmitFrontEnd {
 public:
  // The terminal never edits anything: it prints a hint and returns false.
  bool EditSubmissionParameters() override {
    std::fprintf(stderr,
                 "kvcd: Incorrect or missing CDDB submission parameters (set prefs SmtpHost and Email with kvcd "
                 "settings set)\n");
    return false;
  }
  void Warn(const std::string& text) override {
    std::fprintf(stderr, "kvcd: %s\n", platform::AnsiToUtf8(text).c_str());
  }
  // Shows the disc and always confirms, so the submission goes ahead without a question.
  bool ConfirmSubmission(const db::CDisqueObject& disc) override {
    Print("Title: " + disc.Title);
    Print("Artist: " + disc.Artist);
    Print("Category: " + disc.Category);
    return true;
  }
  // The worker body runs through RunAndWait with no progress callback.
  void RunWorker(platform::WorkerBlock& block, const std::function<void(platform::WorkerBlock&)>& body) override {
    platform::RunAndWait(block, body);
  }
  // The member Failed hides the namespace function of the same name, so the kvcd:: qualification
  // is needed; without it the call would recurse into this method.
  void Failed(const std::string& message) override { kvcd::Failed(platform::AnsiToUtf8(message)); }
};

}  // namespace

// Queries every blank disc of the database with one chooser setting. Here 0 is a valid --choose
// value, unlike in query.
int RunCddbBatchCommand(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!SplitOptions(args, {"--choose"}, {}, options, error)) return BadArguments(error);
  if (!options.words.empty()) return BadArguments("usage: kvcd cddb batch [--choose N]");
  int choice = 1;
  if (const std::string* n = options.Find("--choose")) {
    char* end = nullptr;
    const long value = std::strtol(n->c_str(), &end, 10);
    if (n->empty() || *end != '\0' || value < 0 || value > 100000)
      return BadArguments("--choose needs a number (0 skips every choice)");
    choice = static_cast<int>(value);
  }
  const auto session = app::SettingsSession::OpenProgram();
  TerminalPrompter prompter;
  app::PlayerDatabase database(*session, prompter, ReportAutomaticPack);
  if (!database.Open()) return Failed("cannot open the database in " + database.Folder().string());

  cddb::NthMatchChooser chooser(choice);
  // The work holds pointers to the database owner and the chooser. Both are locals that live until
  // RunAndWait has returned.
  cddb::BatchQuery work{&database.Owner(), app::CddbServerFrom(session->Current()), &chooser};
  cddb::BatchCounters counters;
  platform::WorkerBlock block;
  {
    // The scope object lives only for the run and ends before the index is saved.
    app::AutoPack::WorkerScope writing(database.Pack());
    platform::RunAndWait(block, [&](platform::WorkerBlock& b) { cddb::RunBatchQuery(b, work, counters); });
  }
  database.SaveIndexIfChanged();
  // The summary lines come from both the block's result and the counters; the exit code is success
  // only for kBatchSuccess.
  for (const std::string& line : cddb::BatchResultLines(block.result, counters)) Print(line);
  return block.result == cddb::kBatchSuccess ? kExitOk : kExitFailed;
}

int RunCddbSubmitCommand(const std::vector<std::string>& args) {
  std::int32_t id = 0;
  // Fails with the usage text unless there is exactly one argument that ParseDiscId accepts.
  if (args.size() != 1 || !ParseDiscId(args[0], id)) return BadArguments("usage: kvcd cddb submit DISCID (8 hex digits)");
  const auto session = app::SettingsSession::OpenProgram();
  const settings::Settings& s = session->Current();
  TerminalSubmission terminal;
  // Checked before the database is opened, as the parameters are the first thing the player checks.
  if (!cddb::SubmissionParametersSet(s.smtpHost, s.email)) {
    // The return value is ignored because this front end always returns false.
    terminal.EditSubmissionParameters();
    return kExitFailed;
  }
  TerminalPrompter prompter;
  app::PlayerDatabase database(*session, prompter, ReportAutomaticPack);
  if (!database.Open()) return Failed("cannot open the database in " + database.Folder().string());
  db::CDisqueObject disc;
  disc.SaveWhenModified = 0;
  // Only the CDDB id is set and the internal id keeps its default, so the load looks the disc up
  // by CDDB id.
  disc.CddbId = id;
  if (!database.Database().LoadFromDatabase(disc)) return Failed("no disc " + args[0] + " in the database");

  const app::CddbSiteLists lists;
  switch (app::SubmitDisc(disc, *session, lists, terminal, &database)) {
    case app::SubmitOutcome::Submitted:
      Print("Disc " + args[0] + " submitted to " + s.cddbSubmitAddress + " (revision " + std::to_string(disc.Revision) +
            ").");
      return kExitOk;
    // The same submission line is printed, but the exit code is failure, so a script can tell this
    // outcome from Submitted.
    case app::SubmitOutcome::NotStored:
      Print("Disc " + args[0] + " submitted to " + s.cddbSubmitAddress + " (revision " + std::to_string(disc.Revision) +
            ").");
      return kExitFailed;
    // Any other outcome has already been reported through the front end's Warn or Failed.
    default:
      return kExitFailed;
  }
}

}  // namespace kv::kvcd
