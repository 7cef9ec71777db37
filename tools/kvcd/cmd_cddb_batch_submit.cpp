// kvcd cddb batch [--choose N] | cddb submit ID
// The batch query of every blank disc of the database, and the submission of one disc by e-mail,
// with the values of the settings store ("CddbSite", "SmtpHost", "Email", "CddbSubmitAddress").

#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/files.h"
#include "player/cddb/batch_query.h"
#include "player/cddb/cddb_lists.h"
#include "player/cddb/submission.h"
#include "tools/kvcd/commands.h"
#include "tools/kvcd/kvcd_settings_session.h"

namespace kv::kvcd {
namespace {

void Print(const std::string& ansi) { std::printf("%s\n", platform::AnsiToUtf8(ansi).c_str()); }

class PrintWarning : public db::SubmitWarning {
 public:
  void Warn(const std::string& text) override {
    std::fprintf(stderr, "kvcd: %s\n", platform::AnsiToUtf8(text).c_str());
  }
};

bool ParseDiscId(const std::string& text, std::int32_t& id) {
  if (text.empty() || text.size() > 8) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (*end != '\0' || value == 0) return false;
  id = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return true;
}

}  // namespace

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
  SettingsSession session;
  SessionAppendCount appendCount(session);
  db::Database database(platform::DataFolder());
  database.SetAppendCountStore(&appendCount);
  if (!database.Open()) return Failed("cannot open the database in " + platform::DataFolder());

  cddb::NthMatchChooser chooser(choice);
  cddb::BatchQuery work{&database, CddbServerFrom(session.settings), &chooser};
  cddb::BatchCounters counters;
  platform::WorkerBlock block;
  platform::RunAndWait(block, [&](platform::WorkerBlock& b) { cddb::RunBatchQuery(b, work, counters); });
  if (database.IndexChanged()) database.SaveIndex();
  for (const std::string& line : cddb::BatchResultLines(block.result, counters)) Print(line);
  return block.result == cddb::kBatchSuccess ? kExitOk : kExitFailed;
}

int RunCddbSubmitCommand(const std::vector<std::string>& args) {
  std::int32_t id = 0;
  if (args.size() != 1 || !ParseDiscId(args[0], id)) return BadArguments("usage: kvcd cddb submit DISCID (8 hex digits)");
  SettingsSession session;
  const settings::Settings& s = session.settings;
  if (!cddb::SubmissionParametersSet(s.smtpHost, s.email))
    return Failed("Incorrect or missing CDDB submission parameters (set prefs SmtpHost and Email with kvcd settings set)");
  SessionAppendCount appendCount(session);
  db::Database database(platform::DataFolder());
  database.SetAppendCountStore(&appendCount);
  if (!database.Open()) return Failed("cannot open the database in " + platform::DataFolder());
  db::CDisqueObject disc;
  disc.SaveWhenModified = 0;
  disc.CddbId = id;
  if (!database.LoadFromDatabase(disc)) return Failed("no disc " + args[0] + " in the database");

  const cddb::CategoryNameList categories(cddb::LoadCategories(cddb::CategoriesFile()));
  PrintWarning warning;
  if (!disc.CheckSubmittable(categories, warning)) return kExitFailed;
  Print("Title: " + disc.Title);
  Print("Artist: " + disc.Artist);
  Print("Category: " + disc.Category);

  const cddb::Submission submission = cddb::PrepareSubmission(disc, s.smtpHost, s.email, s.cddbSubmitAddress);
  platform::WorkerBlock block;
  platform::RunAndWait(block, [&](platform::WorkerBlock& b) { cddb::RunSubmission(b, submission); });
  if (block.result != cddb::kSubmitSuccess) return Failed(cddb::SubmitFailedMessage(s.smtpHost));
  cddb::MarkSubmitted(disc);
  const bool stored = database.SaveToDatabase(disc);
  if (database.IndexChanged()) database.SaveIndex();
  Print("Disc " + args[0] + " submitted to " + s.cddbSubmitAddress + " (revision " + std::to_string(disc.Revision) +
        ").");
  if (!stored) return Failed("the new revision could not be stored in the database");
  return kExitOk;
}

}  // namespace kv::kvcd
