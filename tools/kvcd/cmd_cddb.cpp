// kvcd cddb query TOC|IMAGE|DEVICE [--choose N] | cddb sites | cddb lscat | cddb motd HOST
// Lookups and list updates with the settings of the settings store ("CddbSite", "Email", the
// proxy values of "Internet Access").

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "player/settings/settings_store.h"
#include "player/cddb/cddb_lists.h"
#include "player/cddb/cddb_query.h"
#include "player/cddb/server_test.h"
#include "player/database/database.h"
#include "player/database/disc_identity.h"
#include "player/playback/source_toc.h"
#include "platform/files.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {
namespace {

constexpr const char* kUsage =
    "usage: kvcd cddb query toc:N,OFFSET1,...,OFFSETN,LEADOUT|IMAGE|DEVICE [--choose N] | cddb sites | "
    "cddb lscat | "
    "cddb motd HOST";

// The settings store, open for the whole command (the database keeps its append count there).
struct SettingsSession {
  SettingsSession() : secrets(platform::OpenSecretStore(nullptr)), store(registry, *secrets), settings(store.Load()) {}
  platform::Registry registry;
  std::unique_ptr<platform::SecretStore> secrets;
  settings::SettingsStore store;
  settings::Settings settings;
};

settings::Settings LoadSettings() { return SettingsSession().settings; }

// "DatabaseAppendCount", written at once as the player does.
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

// The values a lookup takes from the settings, copied as a worker's block would hold them.
cddb::CddbServer ServerFrom(const settings::Settings& s) {
  cddb::CddbServer server;
  server.site = s.cddbSite;
  auto& proxy = server.http.proxy;
  proxy.useProxy = s.useProxy != 0;
  proxy.address = s.proxyAddress;
  proxy.port = s.proxyPort;
  proxy.useAuthentication = s.useProxyAuthentication != 0;
  proxy.login = s.proxyAuthenticationLogin;
  proxy.password = s.proxyAuthenticationPassword;
  server.http.hello = net::HelloIdentity{s.emailUser, s.emailHost};
  return server;
}

void Print(const std::string& ansi) { std::printf("%s\n", platform::AnsiToUtf8(ansi).c_str()); }

// A title read from xmcd holds CR LF where the entry had "\n": shown as that escape again, so each
// title stays on its own line.
std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n')
      line += "\\n";
    else
      line += text[i];
  }
  return line;
}

// The table of contents of a "toc:" text, a disc image or a drive (as `kvcd discid` reads them).
// nullopt with the exit status in `status`.
std::optional<db::TableOfContents> TocOf(const std::string& source, int& status) {
  std::string error;
  if (source.rfind("toc:", 0) == 0) {
    auto toc = db::ParseTocText(std::string_view(source).substr(4), error);
    if (!toc) status = BadArguments("bad table of contents: " + error);
    return toc;
  }
  std::error_code ec;
  if (source.rfind("/dev/", 0) != 0 && !std::filesystem::is_regular_file(source, ec)) {
    status = BadArguments("no such image or drive: " + source);
    return std::nullopt;
  }
  std::optional<db::TableOfContents> toc = playback::ReadSourceToc(source, error);
  if (!toc) {
    status = Failed(error);
    return std::nullopt;
  }
  if (std::string problem = db::CheckTableOfContents(*toc); !problem.empty()) {
    status = Failed(problem);
    return std::nullopt;
  }
  return toc;
}

int Query(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  if (!SplitOptions(args, {"--choose"}, {}, options, error)) return BadArguments(error);
  if (options.words.size() != 1) return BadArguments(kUsage);
  int choice = 1;
  if (const std::string* n = options.Find("--choose")) {
    char* end = nullptr;
    const long value = std::strtol(n->c_str(), &end, 10);
    if (n->empty() || *end != '\0' || value < 1 || value > 100000) return BadArguments("--choose needs a number from 1");
    choice = static_cast<int>(value);
  }
  int status = kExitFailed;
  const auto toc = TocOf(options.words[0], status);
  if (!toc) return status;

  SettingsSession session;
  const cddb::CddbServer server = ServerFrom(session.settings);
  SettingsAppendCount appendCount(session);
  db::Database database(platform::DataFolder());
  database.SetAppendCountStore(&appendCount);
  const auto autoPack = TerminalAutoPack(database);
  database.SetPackRequester(autoPack.get());
  if (!database.Open()) return Failed("cannot open the database in " + platform::DataFolder());

  // As reading the disc does: the stored titles come in, a new disc is stored.
  db::CDisqueObject disc;
  disc.SaveWhenModified = 0;
  db::FillDiscFromToc(*toc, disc);
  if (!database.LoadFromDatabase(disc) && !database.SaveToDatabase(disc))
    return Failed("cannot store the disc in the database");

  cddb::NthMatchChooser chooser(choice);
  std::string why;
  cddb::CddbQueryHooks hooks;
  hooks.failureReason = &why;
  const cddb::CddbQueryResult result = cddb::CddbQueryDisc(disc, server, chooser, hooks);
  const bool stored = result != cddb::CddbQueryResult::Success || database.SaveToDatabase(disc);
  if (database.IndexChanged()) database.SaveIndex();
  std::printf("%s\n", cddb::CddbQueryResultName(result));
  if (result != cddb::CddbQueryResult::Success) {
    std::fflush(stdout);
    std::fprintf(stderr, "kvcd: %s\n", platform::AnsiToUtf8(why).c_str());
    return kExitFailed;
  }
  Print(OneLine(disc.Artist) + " / " + OneLine(disc.Title));
  for (const auto& track : disc.Tracks) Print(OneLine(track.Title));
  if (!stored) return Failed("the titles could not be stored in the database");
  return kExitOk;
}

int Sites() {
  const settings::Settings settings = LoadSettings();
  const cddb::CddbServer server = ServerFrom(settings);
  cddb::SiteList sites = cddb::LoadSites(cddb::SitesFile());
  bool saved = false;
  const auto outcome = cddb::UpdateSites(server.http, cddb::kDefaultCddbSite, sites, cddb::SitesFile(), &saved);
  if (outcome == cddb::ListUpdate::ConnectFailed) return Failed(cddb::UnableToConnectMessage(cddb::kDefaultCddbSite));
  if (!saved) return Failed("cannot write " + cddb::SitesFile().string());
  for (const auto& site : sites)
    Print(site.Host + " " + std::to_string(site.Port) + " " + site.Latitude + " " + site.Longitude + " " +
          site.Description);
  return kExitOk;
}

int Categories() {
  const cddb::CddbServer server = ServerFrom(LoadSettings());
  cddb::CategoryList categories = cddb::LoadCategories(cddb::CategoriesFile());
  bool saved = false;
  const auto outcome =
      cddb::UpdateCategories(server.http, cddb::kDefaultCddbSite, categories, cddb::CategoriesFile(), &saved);
  if (outcome == cddb::ListUpdate::ConnectFailed) return Failed(cddb::UnableToConnectMessage(cddb::kDefaultCddbSite));
  if (!saved) return Failed("cannot write " + cddb::CategoriesFile().string());
  for (const auto& category : categories) Print(category);
  return kExitOk;
}

int Motd(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty()) return BadArguments(kUsage);
  const cddb::CddbServer server = ServerFrom(LoadSettings());
  // Streamed as it arrives; the code page has one byte a character, so chunks convert alone.
  // The connecting notes go to stderr, so stdout carries the server's answer alone.
  const auto to = [](std::FILE* stream) {
    return [stream](std::string_view s) {
      std::fputs(platform::AnsiToUtf8(s).c_str(), stream);
      std::fflush(stream);
    };
  };
  const bool connected = cddb::RunServerTest(server.http, args[0], to(stdout), to(stderr));
  return connected ? kExitOk : kExitFailed;
}

}  // namespace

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
