/*
 * Runs the whole installer against an in-memory registry and a fake prompter. Installation copies
 * the payload cabinet from the resource module to a temporary file and extracts it into the
 * target. It then records files, folders, the program's path and uninstall data in the registry,
 * and writes the uninstaller, its INI file and a menu entry. Tests call Install, then RunToEnd or
 * Tick, and check the results after the Installation is destroyed, because the temporary cabinet
 * is deleted and a failed run rolled back at its exit. Later tests hand the recorded data to the
 * uninstaller and check that a failed reinstall restores the earlier installation.
 */
#include "install/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

#include "common/kvzb.h"
#include "install/file_ops.h"
#include "install/installer_strings.h"
#include "install/registration.h"
#include "install/uninstaller.h"
#include "platform/registry_memory.h"
#include "tests/install/cabinet_builder.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"

namespace kv::install {
namespace {

namespace fs = std::filesystem;
using platform::Hive;

// The three registry keys an installation writes below LocalMachine and an uninstallation removes.
constexpr char kProduct[] = "SOFTWARE\\Corvane\\KV-CDPlayer 2.5";
constexpr char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kvcdplay";
constexpr char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KV-CDPlayer 2.5";

// An installer's resources: a payload cabinet like the real one, and a packed "uninstaller".
struct Payload {
  std::string cabinet;
  common::Bytes uninstaller;
  common::ResourceModule module;
  explicit Payload(std::string cab, bool withUninstaller = true)
      : cabinet(std::move(cab)),
        uninstaller(*common::CompressToKvzbBuffer(common::Bytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'})) {
    module.Add({"MAIN", "CAB", {reinterpret_cast<const std::uint8_t*>(cabinet.data()), cabinet.size()}});
    // Without the UNINSTALL resource, neither kvcd-uninstall nor UnInstall.ini is written.
    if (withUninstaller) module.Add({"UNINSTALL", "KVZB", uninstaller});
  }
};

// Four files, one of them in the doc folder; kvcdplay is 70000 bytes.
std::string PlayerCabinet() {
  test::CabinetBuilder b;
  const int f = b.AddFolder(1, true);
  b.AddFile(f, "Sites.sav", "sites");
  b.AddFile(f, "kvcdplay", std::string(70000, 'p'));
  b.AddFile(f, "KVCDPlay.hlp", "help");
  b.AddFile(f, "doc\\Categories.sav", "categories");
  return b.Build();
}

// Empty when the value or key is missing, so tests can check absence with EXPECT_FALSE.
std::optional<std::string> Value(platform::Registry& r, const std::string& key, const std::string& name) {
  return r.ReadText(Hive::LocalMachine, key, name);
}

TEST(Installation, SuccessfulInstallationRegistersEverything) {
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::ScratchDir dir;
  test::FakePrompter prompter;
  Payload payload(PlayerCabinet());
  const std::string target = dir.str() + "/Apps/Player";
  std::string temp;
  std::string tempCabinet;
  {
    Installation inst(payload.module, registry, prompter);
    // Install answers Started and moves straight to copying the payload.
    ASSERT_EQ(inst.Install(target), Installation::InstallRequest::Started);
    EXPECT_EQ(inst.state(), InstallState::CopyingPayload);
    inst.RunToEnd(5);
    ASSERT_TRUE(inst.Succeeded()) << inst.CopyResult() << " " << inst.ExtractResult();
    EXPECT_EQ(inst.busyCount(), 0);
    // The target comes back with a trailing slash added.
    EXPECT_EQ(inst.TargetFolder(), target + "/");
    EXPECT_EQ(inst.ProgressTotal(), 2000000 + static_cast<long long>(payload.cabinet.size()));
    // The payload copy counts in full, plus the four extracted files of 5, 70000, 4 and 10 bytes.
    EXPECT_EQ(inst.BytesDone(), static_cast<long long>(payload.cabinet.size()) + 5 + 70000 + 4 + 10);
    tempCabinet = inst.TempCabinetName();
    EXPECT_TRUE(fs::exists(tempCabinet));
  }
  EXPECT_FALSE(fs::exists(tempCabinet));  // deleted at exit
  // A run that goes well asks nothing.
  EXPECT_TRUE(prompter.Calls().empty());
  const std::string t = target + "/";
  const std::string link =
      std::string(std::getenv("XDG_DATA_HOME")) + "/applications/Corvane Software/Corvane KV-CDPlayer 2.5.desktop";
  EXPECT_EQ(Value(registry, kProduct, "InstallDir"), t);
  // Files are numbered File0000 upward in cabinet order, with the menu entry last; File0005 is
  // absent because there are only five.
  const std::vector<std::string> files = {t + "Sites.sav", t + "kvcdplay", t + "KVCDPlay.hlp",
                                          t + "doc/Categories.sav", link};
  for (std::size_t i = 0; i < files.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "File%04d", static_cast<int>(i));
    EXPECT_EQ(Value(registry, std::string(kProduct) + "\\Files", name), files[i]) << name;
    EXPECT_TRUE(fs::exists(files[i])) << files[i];
  }
  EXPECT_FALSE(Value(registry, std::string(kProduct) + "\\Files", "File0005"));
  EXPECT_EQ(Value(registry, kAppPaths, ""), t + "kvcdplay");
  // The App Paths default value holds the program, while Path holds the target without its
  // trailing slash.
  EXPECT_EQ(Value(registry, kAppPaths, "Path"), target);
  EXPECT_EQ(Value(registry, kUninstall, "DisplayName"), "Corvane KV-CDPlayer 2.5");
  // The uninstaller's path has no blank here, so it is not quoted.
  EXPECT_EQ(Value(registry, kUninstall, "UninstallString"), t + "kvcd-uninstall \"KV-CDPlayer 2.5\" \"kvcdplay\"");
  // The INI file gets CRLF line ends and a lower-case section and key.
  EXPECT_EQ(test::ReadFile(t + "UnInstall.ini"), "[uninstall]\r\nargs=\"KV-CDPlayer 2.5\" \"kvcdplay\"\r\n");
  EXPECT_EQ(test::ReadFile(t + "kvcd-uninstall"), "#!/bin/sh\n");
  const std::string entry = test::ReadFile(link);
  EXPECT_NE(entry.find("\nExec=\"" + t + "kvcdplay\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nName=Corvane KV-CDPlayer 2.5\n"), std::string::npos) << entry;
  struct stat st {};
  ASSERT_EQ(::stat((t + "kvcdplay").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0100, 0u);
}

TEST(Installation, MenuEntryUnderANonAsciiHomeAndTarget) {
  // Paths are file-system bytes already: the entry must land where File0004 says, starting the program.
  test::ScratchDir dir;
  // A home and a target containing non-ASCII bytes.
  const std::string home = dir.str() + "/jos\xC3\xA9";
  const test::ScopedEnvironmentVariable homeVariable("HOME", home);
  const test::ScopedEnvironmentVariable dataVariable("XDG_DATA_HOME", home + "/.local/share");
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::FakePrompter prompter;
  Payload payload(PlayerCabinet());
  const std::string target = dir.str() + "/Lecteur \xC3\xA9/Player";
  {
    Installation inst(payload.module, registry, prompter);
    ASSERT_EQ(inst.Install(target), Installation::InstallRequest::Started);
    inst.RunToEnd(5);
    ASSERT_TRUE(inst.Succeeded()) << inst.CopyResult() << " " << inst.ExtractResult();
  }
  const std::string link = home + "/.local/share/applications/Corvane Software/Corvane KV-CDPlayer 2.5.desktop";
  // The menu entry is the fifth file, after the four payload files.
  EXPECT_EQ(Value(registry, std::string(kProduct) + "\\Files", "File0004"), link);
  ASSERT_TRUE(fs::exists(link)) << link;
  const std::string entry = test::ReadFile(link);
  EXPECT_NE(entry.find("\nExec=\"" + target + "/kvcdplay\"\n"), std::string::npos) << entry;
  EXPECT_TRUE(fs::exists(target + "/kvcdplay"));
}

TEST(Installation, FailuresRollBackOnlyWhatTheInstallationMade) {
  // The target exists with a file of the user's; "doc" holds a read-only file the payload wants to replace.
  test::CabinetBuilder b;
  const int f = b.AddFolder(1);
  b.AddFile(f, "Sites.sav", "sites");
  b.AddFile(f, "sub\\deep\\x.bin", "x");
  b.AddFile(f, "doc\\locked.txt", "new");
  b.AddFile(f, "never.txt", "n");
  Payload payload(b.Build());
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::ScratchDir dir;
  test::WriteFile(dir / "Player/mine.txt", "mine");
  test::WriteFile(dir / "Player/doc/locked.txt", "old");
  ::chmod((dir / "Player/doc/locked.txt").c_str(), 0444);
  test::FakePrompter prompter;
  // The only question, about the read-only locked.txt, is answered with Abort.
  prompter.fileErrorAnswers = {platform::Prompter::Choice::Abort};
  {
    Installation inst(payload.module, registry, prompter);
    ASSERT_EQ(inst.Install((dir / "Player").string()), Installation::InstallRequest::Started);
    inst.RunToEnd(5);
    EXPECT_FALSE(inst.Succeeded());
    EXPECT_EQ(inst.ExtractResult(), kExtractCopyFailed);
    EXPECT_EQ(inst.ExtractError().code, kCabUserAbort);
    EXPECT_TRUE(fs::exists(dir / "Player/sub/deep/x.bin"));  // until the exit
    ASSERT_EQ(prompter.Calls().size(), 1u);
    // The question names the file, then the folder it goes to.
    EXPECT_NE(prompter.Calls()[0].text.find("locked.txt\nTo the folder :\n" + dir.str() + "/Player/doc\n"),
              std::string::npos)
        << prompter.Calls()[0].text;
  }
  // After the exit only what existed before remains: the user's file and the folder doc with its
  // unchanged file, while Sites.sav and sub/deep are gone.
  EXPECT_EQ(test::TreeBelow(dir.path()), (std::vector<std::string>{"Player", "Player/doc", "Player/doc/locked.txt",
                                                         "Player/mine.txt"}));
  EXPECT_FALSE(registry.KeyExists(Hive::LocalMachine, kProduct));
}

TEST(Installation, AbortWhileCopyingRemovesTheFoldersItMade) {
  Payload payload(PlayerCabinet());
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::ScratchDir dir;
  test::FakePrompter prompter;  // answers yes to the abort question
  std::string tempCabinet;
  {
    Installation inst(payload.module, registry, prompter);
    ASSERT_EQ(inst.Install((dir / "a/b/Player").string()), Installation::InstallRequest::Started);
    // The abort question is asked before any step runs; the prompter's default answer confirms it.
    inst.AbortQuestion();
    inst.RunToEnd(5);
    EXPECT_FALSE(inst.Succeeded());
    EXPECT_EQ(inst.busyCount(), 0);
    tempCabinet = inst.TempCabinetName();
    ASSERT_EQ(prompter.Calls().size(), 1u);
    EXPECT_EQ(prompter.Calls()[0].id, strings::kAbortQuestion);
  }
  // a, a/b and Player were all made by this installation, so all are removed; the temporary
  // cabinet had a name and is gone.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_FALSE(tempCabinet.empty() || fs::exists(tempCabinet));
}

TEST(Installation, HeldWorkerMakesNoProgressWhileTheQuestionIsOpen) {
  test::CabinetBuilder b;
  const int f = b.AddFolder(0);
  std::mt19937 rng(3);
  std::string data(1 << 20, '\0');
  for (char& c : data) c = static_cast<char>(rng());
  // Sixteen files of 1 MiB of pseudo-random bytes from a fixed seed.
  for (int i = 0; i < 16; ++i) b.AddFile(f, "f" + std::to_string(i), data);
  Payload payload(b.Build());
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::ScratchDir dir;
  test::FakePrompter prompter;
  // Answering No to the question lets the installation go on.
  prompter.askAnswers = {false};  // "No": the installation goes on
  Installation inst(payload.module, registry, prompter);
  long long before = -1, after = -2;
  bool workerWaited = false;
  // Runs while the question is open: it reads BytesDone, waits up to 60 seconds for the worker to
  // report that it is held, and reads it again; the two readings must match.
  prompter.whileAsking = [&](int) {
    before = inst.BytesDone();
    // A definite point: the worker has reached its next step and waits there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(workerWaited = inst.ExtractionWaitsForTheQuestion()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    after = inst.BytesDone();
  };
  ASSERT_EQ(inst.Install((dir / "P").string()), Installation::InstallRequest::Started);
  while (inst.state() == InstallState::CopyingPayload) inst.Tick();
  inst.AbortQuestion();
  EXPECT_TRUE(workerWaited);
  EXPECT_EQ(before, after);
  inst.RunToEnd(5);
  EXPECT_TRUE(inst.Succeeded());
  // 17 is the 16 payload files plus the menu entry.
  EXPECT_EQ(inst.InstalledFiles().size(), 17u);
}

TEST(Installation, IgnoredFileTakesNoNumber) {
  Payload payload(PlayerCabinet());
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  // An earlier, longer list: values beyond the new count remain.
  registry.WriteText(Hive::LocalMachine, std::string(kProduct) + "\\Files", "File0009", "/old/file");
  test::ScratchDir dir;
  test::WriteFile(dir / "P/kvcdplay", "old program");
  ::chmod((dir / "P/kvcdplay").c_str(), 0555);
  test::FakePrompter prompter;
  prompter.fileErrorAnswers = {platform::Prompter::Choice::Ignore};
  {
    Installation inst(payload.module, registry, prompter);
    ASSERT_EQ(inst.Install((dir / "P").string()), Installation::InstallRequest::Started);
    inst.RunToEnd(5);
    EXPECT_TRUE(inst.Succeeded());
  }
  const std::string files = std::string(kProduct) + "\\Files";
  const std::string t = dir.str() + "/P/";
  // The ignored kvcdplay takes no number, so the help file moves up to File0001 and the menu entry
  // to File0003.
  EXPECT_EQ(Value(registry, files, "File0000"), t + "Sites.sav");
  EXPECT_EQ(Value(registry, files, "File0001"), t + "KVCDPlay.hlp");
  EXPECT_EQ(Value(registry, files, "File0002"), t + "doc/Categories.sav");
  EXPECT_NE(Value(registry, files, "File0003")->find(".desktop"), std::string::npos);
  EXPECT_FALSE(Value(registry, files, "File0004"));
  EXPECT_EQ(Value(registry, files, "File0009"), "/old/file");
  EXPECT_EQ(test::ReadFile(t + "kvcdplay"), "old program");
}

TEST(Installation, TargetProblemsKeepTheChoosingState) {
  Payload payload(PlayerCabinet());
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::ScratchDir dir;
  test::WriteFile(dir / "taken", "a file");
  test::FakePrompter prompter;
  Installation inst(payload.module, registry, prompter);
  // A file stands where the target folder would go, so the error is shown and the state stays
  // Choosing.
  EXPECT_EQ(inst.Install((dir / "taken").string()), Installation::InstallRequest::CannotCreateTarget);
  EXPECT_EQ(inst.state(), InstallState::Choosing);
  ASSERT_EQ(prompter.Calls().size(), 1u);
  EXPECT_EQ(prompter.Calls()[0].text,
            "Unable to create the target directory:\n\"" + dir.str() + "/taken\".\nPlease check the target drive or directory.");
  // A later attempt elsewhere still works.
  EXPECT_EQ(inst.Install((dir / "ok").string()), Installation::InstallRequest::Started);
  // While an installation is running, another Install request is ignored.
  EXPECT_EQ(inst.Install((dir / "again").string()), Installation::InstallRequest::Ignored);
  inst.RunToEnd(5);
  EXPECT_TRUE(inst.Succeeded());
}

TEST(Installation, TheFreeSpaceWarningComesBelowTheRequiredSpace) {
  // 3000000 bytes are required: 2929 KiB free are enough, 2928 warn, as does a failed query.
  struct Case {
    std::int64_t freeKb;
    bool ignore;  // the answer to the warning
    Installation::InstallRequest result;
    const char* shownFree;  // {EspaceLibre} in the warning; nullptr: no warning
  };
  const Case cases[] = {
      {2929, false, Installation::InstallRequest::Started, nullptr},
      {2928, false, Installation::InstallRequest::Back, "2,9 Mo"},
      {2928, true, Installation::InstallRequest::Started, "2,9 Mo"},
      {-1, false, Installation::InstallRequest::Back, "0,0 Mo"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.freeKb) + (k.ignore ? " ignore" : " back"));
    Payload payload(PlayerCabinet());
    platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
    test::ScratchDir dir;
    test::FakePrompter prompter;
    prompter.askAnswers = {k.ignore};
    Installation inst(payload.module, registry, prompter);
    // The probe replaces the real free-space query, whatever path it is given.
    inst.macros().SetFreeSpaceProbe([&k](const std::string&) { return k.freeKb; });
    const std::string target = (dir / "new/Player").string();
    EXPECT_EQ(inst.Install(target), k.result);
    if (k.shownFree) {
      const auto calls = prompter.Calls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].id, strings::kFreeSpaceWarning);
      // The first line of the warning names the mount point of a target that does not exist yet.
      EXPECT_EQ(calls[0].text.substr(0, calls[0].text.find('\n')),
                "You are going to install KV-CDPlayer 2.5 on the drive " + MountPointOf(target) +
                    ". This drive has only " + k.shownFree + " free space.");
    } else {
      EXPECT_TRUE(prompter.Calls().empty());
    }
    if (k.result == Installation::InstallRequest::Back) {
      EXPECT_EQ(inst.state(), InstallState::Choosing);
      EXPECT_TRUE(fs::is_empty(dir.path()));  // nothing made
    } else {
      inst.RunToEnd(5);
      EXPECT_TRUE(inst.Succeeded());
    }
  }
}

TEST(Installation, DamagedOrMissingPayloadFails) {
  std::string damaged = PlayerCabinet();
  damaged[damaged.size() - 3] ^= 0x11;  // inside the last data block: checksum mismatch
  // copy and extract are the expected results of the two stages; extract is only checked when the
  // payload was copied.
  struct Case { const char* what; std::optional<std::string> cabinet; int copy, extract; };
  const Case cases[] = {
      {"damaged", damaged, kPayloadCopied, kExtractCopyFailed},
      {"not a cabinet", std::string("MSCF but short"), kPayloadCopied, kExtractNotACabinet},
      {"missing", std::nullopt, kPayloadMissing, 0},
  };
  for (const Case& k : cases) {
    // For the missing case the module stays empty, so no MAIN resource is found.
    Payload payload(k.cabinet.value_or(""));
    common::ResourceModule module;
    if (k.cabinet) module = payload.module;
    platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
    test::ScratchDir dir;
    test::FakePrompter prompter;
    {
      Installation inst(module, registry, prompter);
      ASSERT_EQ(inst.Install((dir / "P").string()), Installation::InstallRequest::Started) << k.what;
      inst.RunToEnd(5);
      EXPECT_FALSE(inst.Succeeded()) << k.what;
      EXPECT_EQ(inst.CopyResult(), k.copy) << k.what;
      if (k.copy == kPayloadCopied) {
        EXPECT_EQ(inst.ExtractResult(), k.extract) << k.what;
      }
    }
    // In every case nothing is left in the scratch folder and no product key was written.
    EXPECT_TRUE(fs::is_empty(dir.path())) << k.what;
    EXPECT_FALSE(registry.KeyExists(Hive::LocalMachine, kProduct)) << k.what;
  }
}

TEST(Installation, MacroNamesInTheTargetAndNoUninstaller) {
  Payload payload(PlayerCabinet(), /*withUninstaller=*/false);
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::ScratchDir dir;
  test::FakePrompter prompter;
  // The target's last folder is written as a macro name in braces.
  const std::string target = dir.str() + "/{ProductName}";
  {
    Installation inst(payload.module, registry, prompter);
    ASSERT_EQ(inst.Install(target), Installation::InstallRequest::Started);
    inst.RunToEnd(5);
    ASSERT_TRUE(inst.Succeeded());
  }
  // The values holding the target keep it as given, while the program and uninstaller paths have
  // the name expanded.
  EXPECT_EQ(Value(registry, kProduct, "InstallDir"), target + "/");
  EXPECT_EQ(Value(registry, kAppPaths, ""), dir.str() + "/KV-CDPlayer 2.5/kvcdplay");
  EXPECT_EQ(Value(registry, kAppPaths, "Path"), target);
  // A blank in the program's path: the path is quoted, so the command line splits where it should.
  EXPECT_EQ(Value(registry, kUninstall, "UninstallString"),
            "\"" + dir.str() + "/KV-CDPlayer 2.5/kvcd-uninstall\" \"KV-CDPlayer 2.5\" \"kvcdplay\"");
  EXPECT_TRUE(fs::exists(target + "/kvcdplay"));
  // No uninstaller resource, so neither the uninstaller nor its INI file is written.
  EXPECT_FALSE(fs::exists(target + "/kvcd-uninstall"));
  EXPECT_FALSE(fs::exists(target + "/UnInstall.ini"));
}

TEST(Uninstaller, RemovesTheInstallationAndNothingElse) {
  Payload payload(PlayerCabinet());
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::ScratchDir dir;
  test::FakePrompter prompter;
  // A sibling folder holding another product's file, which must survive.
  test::WriteFile(dir / "Corvane/other/keep.txt", "another product");
  {
    Installation inst(payload.module, registry, prompter);
    ASSERT_EQ(inst.Install((dir / "Corvane/Player").string()), Installation::InstallRequest::Started);
    inst.RunToEnd(5);
    ASSERT_TRUE(inst.Succeeded());
  }
  // The section and key are read in upper case though they were written in lower case: names match
  // without regard to case.
  auto args = ReadProfileString(dir.str() + "/Corvane/Player/UnInstall.ini", "UNINSTALL", "Args");
  ASSERT_TRUE(args);
  const std::vector<std::string> words = SplitQuotedWords(*args);
  ASSERT_EQ(words, (std::vector<std::string>{"KV-CDPlayer 2.5", "kvcdplay"}));
  auto plan = ReadUninstallPlan(registry, words[0], words[1]);
  ASSERT_TRUE(plan);
  // The plan holds the five recorded files: four from the payload and the menu entry.
  EXPECT_EQ(plan->files.size(), 5u);
  const UninstallReport report = RunUninstall(registry, *plan);
  EXPECT_TRUE(report.failed.empty());
  EXPECT_EQ(report.removed.size(), 7u);
  // Corvane stays because it still holds the other product's folder.
  EXPECT_EQ(test::TreeBelow(dir.path()), (std::vector<std::string>{"Corvane", "Corvane/other", "Corvane/other/keep.txt"}));
  // The menu's vendor folder goes, but the applications folder itself stays.
  EXPECT_FALSE(fs::exists(ApplicationsMenuFolder() + "/Corvane Software"));
  EXPECT_TRUE(fs::exists(ApplicationsMenuFolder()));
  EXPECT_FALSE(registry.KeyExists(Hive::LocalMachine, kProduct));
  EXPECT_FALSE(registry.KeyExists(Hive::LocalMachine, kAppPaths));
  EXPECT_FALSE(registry.KeyExists(Hive::LocalMachine, kUninstall));
  EXPECT_FALSE(ReadUninstallPlan(registry, words[0], words[1]));
}

// The second version of the payload: the same names, other bytes and dates.
std::string SecondVersionCabinet(bool damageLastBlock) {
  test::CabinetBuilder b;
  const int f = b.AddFolder(0, false, 64);
  const std::uint16_t date = 0x5A21, time = 0x4000;  // 2025-01-01 08:00:00
  b.AddFile(f, "Sites.sav", "sites, second version", 0x20, date, time);
  b.AddFile(f, "kvcdplay", std::string(300, 'q'), 0x20, date, time);
  b.AddFile(f, "KVCDPlay.hlp", "help, second version", 0x20, date, time);
  b.AddFile(f, "doc\\Categories.sav", std::string(200, 'c'), 0x20, date, time);
  std::string cab = b.Build();
  // Flipping a byte near the end damages the last data block.
  if (damageLastBlock) cab[cab.size() - 2] ^= 0x5A;
  return cab;
}

TEST(Installation, AFailedReinstallLeavesTheFirstInstallationAsItWas) {
  struct Case {
    const char* what;
    bool damaged;          // a data block of the last file fails its checksum
    bool lockedLastFile;   // the last file is read-only in the target, and the user answers Abort
  };
  const Case cases[] = {{"damaged cabinet", true, false}, {"aborted at a file that can't be replaced", false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Payload first(PlayerCabinet());
    platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
    test::ScratchDir dir;
    const fs::path target = dir / "Player";
    test::FakePrompter prompter;
    {
      Installation inst(first.module, registry, prompter);
      ASSERT_EQ(inst.Install(target.string()), Installation::InstallRequest::Started);
      inst.RunToEnd(5);
      ASSERT_TRUE(inst.Succeeded());
    }
    // Read-only after the first installation, so replacing it fails and the answer is Abort.
    if (k.lockedLastFile) ::chmod((target / "doc/Categories.sav").c_str(), 0444);
    // Snapshot of every file below the target, for comparison after the failed reinstall.
    const auto before = test::FilesBelow(target);
    // File0004 is the menu entry, whose content must also come back unchanged.
    const std::string menuEntry = *Value(registry, std::string(kProduct) + "\\Files", "File0004");
    const std::string entryBefore = test::ReadFile(menuEntry);

    Payload second(SecondVersionCabinet(k.damaged));
    prompter.fileErrorAnswers = {platform::Prompter::Choice::Abort};
    {
      Installation inst(second.module, registry, prompter);
      ASSERT_EQ(inst.Install(target.string()), Installation::InstallRequest::Started);
      inst.RunToEnd(5);
      EXPECT_FALSE(inst.Succeeded());
      // Until the exit the new files are in place.
      EXPECT_EQ(test::ReadFile(target / "Sites.sav"), "sites, second version");
    }
    // The earlier files are back, byte for byte and with their times; no old copy is left beside them.
    EXPECT_EQ(test::FilesBelow(target), before);
    EXPECT_EQ(test::ReadFile(menuEntry), entryBefore);
    // The registry still describes the first installation.
    EXPECT_EQ(Value(registry, kProduct, "InstallDir"), target.string() + "/");
    EXPECT_EQ(Value(registry, std::string(kProduct) + "\\Files", "File0001"), (target / "kvcdplay").string());
    // And the first installation's uninstaller still removes all of it.
    auto plan = ReadUninstallPlan(registry, "KV-CDPlayer 2.5", "kvcdplay");
    ASSERT_TRUE(plan);
    EXPECT_TRUE(RunUninstall(registry, *plan).failed.empty());
    // The uninstaller removes the target too, leaving the scratch folder empty, and removes the
    // menu entry.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_FALSE(fs::exists(menuEntry));
  }
}

TEST(Installation, ASuccessfulReinstallReplacesTheFilesAndKeepsNoOldCopies) {
  Payload first(PlayerCabinet()), second(SecondVersionCabinet(false));
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::ScratchDir dir;
  test::FakePrompter prompter;
  for (const Payload* payload : {&first, &second}) {
    Installation inst(payload->module, registry, prompter);
    ASSERT_EQ(inst.Install((dir / "P").string()), Installation::InstallRequest::Started);
    inst.RunToEnd(5);
    ASSERT_TRUE(inst.Succeeded());
  }
  std::vector<std::string> names;
  // Exactly six files remain: the four payload files, the uninstaller and its INI, with no
  // set-aside copies of the first version.
  for (const auto& [name, facts] : test::FilesBelow(dir / "P")) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"KVCDPlay.hlp", "Sites.sav", "UnInstall.ini", "doc/Categories.sav",
                                             "kvcd-uninstall", "kvcdplay"}));
  // kvcdplay holds the second version's 300 bytes.
  EXPECT_EQ(test::ReadFile(dir / "P/kvcdplay"), std::string(300, 'q'));
}

TEST(Uninstaller, RemovesTheFoldersTheInstallationsMadeOnceEmpty) {
  // The first installation makes opt/Corvane/Player and its doc folder; the second, into the same
  // place, makes none: the uninstaller still knows them. (A folder that holds another product
  // stays: RemovesTheInstallationAndNothingElse.)
  Payload payload(PlayerCabinet());
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  test::ScratchDir dir;
  test::FakePrompter prompter;
  for (int round = 0; round < 2; ++round) {
    Installation inst(payload.module, registry, prompter);
    ASSERT_EQ(inst.Install((dir / "opt/Corvane/Player").string()), Installation::InstallRequest::Started);
    inst.RunToEnd(5);
    ASSERT_TRUE(inst.Succeeded());
  }
  const std::string key = std::string(kProduct) + "\\Folders";
  // Folder0000 is the outermost folder made, opt, and Folder0003 is doc, so four folders were
  // recorded by the first round.
  EXPECT_EQ(Value(registry, key, "Folder0000"), dir.str() + "/opt");
  EXPECT_EQ(Value(registry, key, "Folder0003"), dir.str() + "/opt/Corvane/Player/doc");
  auto plan = ReadUninstallPlan(registry, "KV-CDPlayer 2.5", "kvcdplay");
  ASSERT_TRUE(plan);
  EXPECT_TRUE(RunUninstall(registry, *plan).failed.empty());
  // The scratch folder itself was not made by the installation and stays, empty.
  EXPECT_TRUE(fs::exists(dir.path()));
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_FALSE(fs::exists(ApplicationsMenuFolder() + "/Corvane Software"));
  EXPECT_TRUE(fs::exists(ApplicationsMenuFolder()));  // the desktop's own folder
}

TEST(Registration, ProfileStringsKeepTheRestOfTheFile) {
  test::ScratchDir dir;
  const std::string ini = (dir / "UnInstall.ini").string();
  // A comment, another section with the same key, and the target section with its key in other
  // letter cases.
  test::WriteFile(ini, "; note\n[other]\nargs=x\n\n[Uninstall]\nkeep=1\nARGS=old\n");
  // The matching key is replaced and written in the case given. Every line is rewritten with CRLF,
  // and the comment, the blank line and the other section are kept.
  ASSERT_TRUE(WriteProfileString(ini, "uninstall", "args", "\"A B\" \"c\""));
  EXPECT_EQ(test::ReadFile(ini), "; note\r\n[other]\r\nargs=x\r\n\r\n[Uninstall]\r\nkeep=1\r\nargs=\"A B\" \"c\"\r\n");
  // A missing section is added, and reading it back matches names without regard to case.
  ASSERT_TRUE(WriteProfileString(ini, "new", "k", "v"));
  EXPECT_EQ(ReadProfileString(ini, "NEW", "K"), "v");
  EXPECT_EQ(ReadProfileString(ini, "other", "args"), "x");
  EXPECT_FALSE(ReadProfileString(ini, "uninstall", "missing"));
  // Quotes group words, runs of blanks separate them, and an unterminated quote runs to the end.
  EXPECT_EQ(SplitQuotedWords("\"KV-CDPlayer 2.5\"  plain \"unterminated"),
            (std::vector<std::string>{"KV-CDPlayer 2.5", "plain", "unterminated"}));
}

}  // namespace
}  // namespace kv::install
