// Two programs hold the settings at once: real processes (the built kvcd, and children of this test
// that load and save as the player does at start and exit) over one hive file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "player/settings/settings.h"
#include "player/settings/settings_store.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace kv::settings {
namespace {

using platform::Hive;

std::string KvcdPath() { return (test::BinaryDir() / "tools/kvcd/kvcd").string(); }

std::filesystem::path HkcuFile() {
  return std::filesystem::path(platform::XdgConfigHome()) / "Corvane/HKEY_CURRENT_USER.reg";
}

// Starts kvcd with `args`, its output thrown away; the process id, or -1.
pid_t StartKvcd(const std::vector<std::string>& args) {
  std::vector<std::string> words = {KvcdPath()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status of a child, -1 when it did not exit normally.
int Wait(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::uint32_t> Dword(const char* section, const char* name) {
  platform::Registry registry;
  return registry.ReadDword(Hive::CurrentUser, ProfileKeyPath() + "\\" + section, name);
}

std::optional<std::string> Text(const char* section, const char* name) {
  platform::Registry registry;
  return registry.ReadText(Hive::CurrentUser, ProfileKeyPath() + "\\" + section, name);
}

class TwoProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No keyring: the settings that matter here are in the hive.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvcd-test-bus", 1);
  }
};

// Two `kvcd settings set` at once, over and over: both changes are kept every time.
TEST_F(TwoProgramsTest, TwoSettingsWritersKeepBothChanges) {
  constexpr int kRounds = 200;
  int lost = 0;
  int firstLost = -1;
  for (int round = 1; round <= kRounds; ++round) {
    const pid_t volume = StartKvcd({"settings", "set", "general", "Volume", std::to_string(round)});
    const pid_t port = StartKvcd({"settings", "set", "prefs", "CddbSitePort", std::to_string(1000 + round)});
    ASSERT_EQ(Wait(volume), 0) << "round " << round;
    ASSERT_EQ(Wait(port), 0) << "round " << round;
    if (Dword("general", "Volume") != static_cast<std::uint32_t>(round) ||
        Dword("prefs", "CddbSitePort") != static_cast<std::uint32_t>(1000 + round)) {
      ++lost;
      if (firstLost < 0) firstLost = round;
    }
  }
  EXPECT_EQ(lost, 0) << "a change was lost, first in round " << firstLost;
}

// The player's start and exit in a child process: it loads, tells the parent, waits for the word,
// changes what `change` changes and saves all its settings. Exits 0 when the save worked.
pid_t StartPlayer(int& loadedFd, int& goFd, const std::function<void(Settings&)>& change) {
  int loaded[2], go[2];
  if (::pipe(loaded) != 0) return -1;
  if (::pipe(go) != 0) {
    ::close(loaded[0]);
    ::close(loaded[1]);
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(loaded[0]);
    ::close(go[1]);
    bool ok = false;
    {
      platform::Registry registry;
      registry.SetNoticeHandler(nullptr);
      auto secrets = platform::MakeSessionSecretStore();
      SettingsStore store(registry, *secrets);
      Settings settings = store.Load();
      char byte = 'L';
      if (::write(loaded[1], &byte, 1) == 1 && ::read(go[0], &byte, 1) == 1) {
        change(settings);
        ok = store.Save(settings);
      }
    }
    ::_exit(ok ? 0 : 3);
  }
  ::close(loaded[1]);
  ::close(go[0]);
  loadedFd = loaded[0];
  goFd = go[1];
  if (pid < 0) {
    ::close(loadedFd);
    ::close(goFd);
  }
  return pid;
}

// The player saves all its settings at exit while kvcd changed other values after the player
// loaded: kvcd's changes stay, the player's own change goes in, and for a value both changed the
// later save (the player's) wins. On a fresh profile too, where the player's save also writes every
// value it took as a default or derived.
TEST_F(TwoProgramsTest, SaveAtExitKeepsWhatAnotherProcessChangedMeanwhile) {
  for (const bool fresh : {true, false}) {
    SCOPED_TRACE(fresh ? "fresh profile" : "profile with every value");
    std::filesystem::remove(HkcuFile());
    if (!fresh) {
      ASSERT_EQ(Wait(StartKvcd({"settings", "set", "general", "Volume", "50"})), 0);
    }

    int loadedFd = -1, goFd = -1;
    const pid_t player = StartPlayer(loadedFd, goFd, [](Settings& s) {
      s.displayColorHue = 200;
      s.volume = 33;
    });
    ASSERT_GT(player, 0);
    char byte = 0;
    ASSERT_EQ(::read(loadedFd, &byte, 1), 1);
    EXPECT_EQ(Wait(StartKvcd({"settings", "set", "general", "DureeIntro", "25"})), 0);
    EXPECT_EQ(Wait(StartKvcd({"settings", "set", "misc", "ReportHeader", "My discs"})), 0);
    EXPECT_EQ(Wait(StartKvcd({"settings", "set", "general", "Volume", "90"})), 0);
    ASSERT_EQ(::write(goFd, "G", 1), 1);
    EXPECT_EQ(Wait(player), 0);
    ::close(loadedFd);
    ::close(goFd);

    EXPECT_EQ(Dword("general", "DureeIntro"), 25u);
    EXPECT_EQ(Text("misc", "ReportHeader"), "My discs") << "not the player's derived text";
    EXPECT_EQ(Dword("general", "DisplayColorHue"), 200u);
    EXPECT_EQ(Dword("general", "Volume"), 33u) << "the later save wins";
    EXPECT_EQ(Text("misc", "ReportFooter"), "Printed using Corvane KV-CDPlayer - Page {PAGE}");
  }
}

// The example of a cut hive: its last line ends inside the colour's digits. The hive is damage, kept
// aside byte for byte, never a colour of 0 with the values after it taking their defaults unsaid.
TEST_F(TwoProgramsTest, HiveCutInsideAValueIsDamageNotAWrongValue) {
  ASSERT_EQ(Wait(StartKvcd({"settings", "set", "prefs", "BackColor", "255"})), 0);
  const std::string whole = test::ReadFile(HkcuFile());
  const std::size_t at = whole.find("\"BackColor\"=dword:00");
  ASSERT_NE(at, std::string::npos) << whole;
  const std::string cut = whole.substr(0, at + std::string("\"BackColor\"=dword:00").size());
  test::WriteFile(HkcuFile(), cut);

  std::FILE* p = ::popen((KvcdPath() + " settings 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string listing;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) listing += buf;
  EXPECT_EQ(::pclose(p), 0);
  EXPECT_NE(listing.find("prefs\\BackColor=4210688\n"), std::string::npos) << "the default, not 0:\n" << listing;
  EXPECT_NE(listing.find("kvcd: the damaged registry hive HKEY_CURRENT_USER was kept aside as "), std::string::npos)
      << listing;
  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(HkcuFile().parent_path()))
    if (e.path().filename().string().find(".damaged-") != std::string::npos)
      keptAside = keptAside || test::ReadFile(e.path()) == cut;
  EXPECT_TRUE(keptAside);
}

// What a program run as `user` printed and how it ended.
struct Outcome {
  int status = -1;
  std::string output;  // stdout and stderr
};

// Runs kvcd as the user "nobody" (this test runs as root, whom no permission stops) with HOME and
// the XDG folders in `home`. nullopt when kvcd can't be started as that user here.
std::optional<Outcome> KvcdAsNobody(const std::filesystem::path& home, const std::vector<std::string>& args) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return std::nullopt;
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  std::vector<std::string> words = {KvcdPath()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<std::string> env = {
      "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
      "XDG_DATA_HOME=" + (home / ".local/share").string(), "XDG_RUNTIME_DIR=" + (home / "run").string(),
      "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/kvcd-test-bus", "PATH=/usr/bin:/bin"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(125);
    std::vector<char*> argv, envp;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(126);
  }
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  Outcome r;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  r.status = Wait(pid);
  if (r.status == 125 || r.status == 126) return std::nullopt;
  return r;
}

// A hive its user may not read (mode 0000) is no damage: neither the listing nor a set renames or
// replaces it, the listing says why it shows defaults, and the set fails naming the permission.
TEST_F(TwoProgramsTest, HiveTheUserMayNotReadIsReportedAndLeftAsItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  // A home that nobody may enter and own, outside the test's private HOME.
  std::string pattern = platform::TempFolder() + "kvcd-nobodyXXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path home = pattern;
  const std::filesystem::path folder = home / ".config/Corvane";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(home / "run");
  for (const auto& p : {home, home / ".config", folder, home / "run"})
    ASSERT_EQ(::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ::chmod(home.c_str(), 0755);
  ::chmod((home / "run").c_str(), 0700);
  const std::filesystem::path hive = folder / "HKEY_CURRENT_USER.reg";
  const std::string bytes =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvane\\KV-CDPlayer 2.5\\general]\r\n"
      "\"Volume\"=dword:00000011\r\n\r\n";
  test::WriteFile(hive, bytes);
  ASSERT_EQ(::chown(hive.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(::chmod(hive.c_str(), 0000), 0);

  const auto listing = KvcdAsNobody(home, {"settings"});
  if (!listing) {
    std::filesystem::remove_all(home);
    GTEST_SKIP() << "kvcd can't be run as nobody from " << KvcdPath();
  }
  EXPECT_EQ(listing->status, 0);
  EXPECT_NE(listing->output.find("kvcd: the registry hive HKEY_CURRENT_USER may not be read (" + hive.string() +
                                 ": Permission denied); it is left as it is and not written\n"),
            std::string::npos)
      << listing->output;
  const auto set = KvcdAsNobody(home, {"settings", "set", "general", "Volume", "80"});
  ASSERT_TRUE(set);
  EXPECT_EQ(set->status, 1);
  EXPECT_NE(set->output.find("kvcd: the settings could not be saved: the registry hive HKEY_CURRENT_USER may not be "
                             "read (" + hive.string() + ": Permission denied)\n"),
            std::string::npos)
      << set->output;

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"HKEY_CURRENT_USER.reg"}) << "nothing set aside or written beside it";
  struct stat st {};
  ASSERT_EQ(::stat(hive.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0u);
  EXPECT_EQ(test::ReadFile(hive), bytes);
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace kv::settings
