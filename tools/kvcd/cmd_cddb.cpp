// kvcd cddb query TOC|IMAGE|DEVICE [--choose N] | cddb sites | cddb lscat | cddb motd HOST
// Lookups and list updates with the player's settings ("CddbSite", "Email", the proxy values of
// "Internet Access") and its database.

#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "player/app/cddb_site_lists.h"
#include "player/app/disc_lookup.h"
#include "player/app/player_database.h"
#include "player/app/settings_mappings.h"
#include "player/app/settings_session.h"
#include "player/cddb/cddb_query.h"
#include "player/cddb/server_test.h"
#include "tools/kvcd/commands.h"
#include "tools/kvcd/disc_argument.h"
#include "tools/kvcd/terminal_prompter.h"

namespace kv::kvcd {
namespace {

// The usage text shared by every malformed cddb invocation here, including an unknown verb and any
// arguments after "sites" or "lscat"; batch and submit print their own usage text.
constexpr const char* kUsage =
    "usage: kvcd cddb query toc:N,OFFSET1,...,OFFSETN,LEADOUT|IMAGE|DEVICE [--choose N] | cddb sites | "
    "cddb lscat | "
    "cddb motd HOST";

// The player's text is in a one-byte-per-character code page, so each line is converted to UTF-8
// before it reaches the terminal.
void Print(const std::string& ansi) { std::printf("%s\n", platform::AnsiToUtf8(ansi).c_str()); }

// A title read from xmcd holds CR LF where the entry had "\n": shown as that escape again, so each
// title stays on its own line.
std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR directly followed by LF is skipped, so the pair becomes a single escape. For example,
    // "A\r\nB" gives "A\nB" as literal text, and so do "A\rB" and "A\nB", while "A\n\rB" gives two
    // escapes.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n')
      line += "\\n";
    else
      line += text[i];
  }
  return line;
}

// Resolves the disc argument, stores or loads the disc in the player's database, looks it up with
// the CDDB server from the settings, then prints the result name followed by the artist, title and
// track titles.
int Query(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!SplitOptions(args, {"--choose"}, {}, options, error)) return BadArguments(error);
  if (options.words.size() != 1) return BadArguments(kUsage);
  // Without --choose the chooser is built with 1. The bounds 1 to 100000 are checked before the
  // narrowing cast, so the value always fits in an int.
  int choice = 1;
  if (const std::string* n = options.Find("--choose")) {
    char* end = nullptr;
    const long value = std::strtol(n->c_str(), &end, 10);
    // Input such as "3x" fails because end stops at "x". Input of "0" is refused here, although
    // batch accepts 0.
    if (n->empty() || *end != '\0' || value < 1 || value > 100000) return BadArguments("--choose needs a number from 1");
    choice = static_cast<int>(value);
  }
  // DiscOfArgument may set its own exit code when it yields no disc, and that code is returned
  // unchanged.
  int status = kExitFailed;
  const auto source = DiscOfArgument(options.words[0], status);
  if (!source) return status;

  const auto session = app::SettingsSession::OpenProgram();
  TerminalPrompter prompter;
  app::PlayerDatabase database(*session, prompter, ReportAutomaticPack);
  if (!database.Open()) return Failed("cannot open the database in " + database.Folder().string());

  // As reading the disc does: the stored titles come in, a new disc is stored.
  db::CDisqueObject disc;
  disc.SaveWhenModified = 0;
  db::FillDiscFromToc(source->toc, disc);
  // A disc that is already stored is loaded, so the lookup starts from its stored titles. Only an
  // unknown disc is saved, and the command fails only when both the load and the save fail.
  if (!database.Database().LoadFromDatabase(disc) && !database.Database().SaveToDatabase(disc))
    return Failed("cannot store the disc in the database");

  cddb::NthMatchChooser chooser(choice);
  const app::DiscLookupOutcome outcome = app::LookUpDisc(disc, app::CddbServerFrom(session->Current()), chooser);
  const cddb::CddbQueryResult result = outcome.result;
  const std::string& why = outcome.reason;
  // The short-circuit means the looked-up titles are saved only after a successful lookup; a
  // failed lookup counts as stored.
  const bool stored = result != cddb::CddbQueryResult::Success || database.Database().SaveToDatabase(disc);
  // The index is saved even after a failed lookup, because the disc may have been newly stored
  // above.
  database.SaveIndexIfChanged();
  std::printf("%s\n", cddb::CddbQueryResultName(result));
  if (result != cddb::CddbQueryResult::Success) {
    // stdout is flushed before stderr is written, so the result name appears before the reason
    // when both streams go to one terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "kvcd: %s\n", platform::AnsiToUtf8(why).c_str());
    return kExitFailed;
  }
  Print(OneLine(disc.Artist) + " / " + OneLine(disc.Title));
  for (const auto& track : disc.Tracks) Print(OneLine(track.Title));
  // The titles are still printed when the save failed, and only then does the command report
  // failure.
  if (!stored) return Failed("the titles could not be stored in the database");
  return kExitOk;
}

// A connection failure is reported against the default CDDB site. Any other outcome still fails
// unless the sites file was saved; otherwise each site is printed as host, port, latitude,
// longitude and description.
int Sites() {
  const auto session = app::SettingsSession::OpenProgram();
  app::CddbSiteLists lists;
  bool saved = false;
  const auto outcome = lists.UpdateSites(app::HttpOptionsFrom(session->Current()), &saved);
  if (outcome == cddb::ListUpdate::ConnectFailed) return Failed(cddb::UnableToConnectMessage(cddb::kDefaultCddbSite));
  if (!saved) return Failed("cannot write " + cddb::SitesFile().string());
  for (const auto& site : lists.Sites())
    Print(site.Host + " " + std::to_string(site.Port) + " " + site.Latitude + " " + site.Longitude + " " +
          site.Description);
  return kExitOk;
}

// Works like Sites but for the category list: the categories file must have been saved before each
// category is printed on its own line.
int Categories() {
  const auto session = app::SettingsSession::OpenProgram();
  app::CddbSiteLists lists;
  bool saved = false;
  const auto outcome = lists.UpdateCategories(app::HttpOptionsFrom(session->Current()), &saved);
  if (outcome == cddb::ListUpdate::ConnectFailed) return Failed(cddb::UnableToConnectMessage(cddb::kDefaultCddbSite));
  if (!saved) return Failed("cannot write " + cddb::CategoriesFile().string());
  for (const auto& category : lists.Categories()) Print(category);
  return kExitOk;
}

int Motd(const std::vector<std::string>& args) {
  // A single, non-empty HOST is required.
  if (args.size() != 1 || args[0].empty()) return BadArguments(kUsage);
  const auto session = app::SettingsSession::OpenProgram();
  // Streamed as it arrives; the code page has one byte a character, so chunks convert alone.
  // The connecting notes go to stderr, so stdout carries the server's answer alone.
  const auto to = [](std::FILE* stream) {
    // Each call returns a writer bound to one stream that converts and flushes every chunk as soon
    // as it arrives.
    return [stream](std::string_view s) {
      std::fputs(platform::AnsiToUtf8(s).c_str(), stream);
      std::fflush(stream);
    };
  };
  const bool connected =
      cddb::RunServerTest(app::HttpOptionsFrom(session->Current()), args[0], to(stdout), to(stderr));
  // The exit code depends only on whether the connection was made, not on what the server
  // answered.
  return connected ? kExitOk : kExitFailed;
}

}  // namespace

// Only "sites" and "lscat" are checked here for extra words; every other verb receives the
// remaining words and validates them itself.
int RunCddbCommand(const Invocation& inv) {
  if (inv.args.empty()) return BadArguments(kUsage);
  const std::string& verb = inv.args[0];
  const std::vector<std::string> rest(inv.args.begin() + 1, inv.args.end());
  if (verb == "query") return Query(rest);
  if (verb == "sites" && rest.empty()) return Sites();
  if (verb == "lscat" && rest.empty()) return Categories();
  if (verb == "motd") return Motd(rest);
  if (verb == "batch") return RunCddbBatchCommand(rest);
  if (verb == "submit") return RunCddbSubmitCommand(rest);
  return BadArguments(kUsage);
}

}  // namespace kv::kvcd
