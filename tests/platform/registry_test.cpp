/*
 * Tests Registry, which keeps three hives (current user, local machine, classes root) as REGEDIT4
 * text through a HiveStorage. The storage is files under the XDG folders by default, or a
 * MemoryHiveStorage that can be made to fail in set ways. A write is merged into the hive as
 * currently stored, unless a Batch holds changes until its outermost Commit; a failed store leaves
 * the change pending for a later Save. A hive that doesn't parse is set aside under a .damaged-
 * name and reads as empty. A hive that can't be read now, or may not be read, is left alone and
 * not written. Each of these cases gives a notice and a LastProblem text.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>

#include "platform/files.h"
#include "platform/registry_format.h"
#include "platform/registry_memory.h"
#include "tests/support/test_support.h"

namespace kv::platform {
namespace {

// The current user's preferences key, used with the default file storage.
constexpr const char* kPrefs = "Software\\Corvane\\KV-CDPlayer 2.5\\prefs";

// Where the default storage keeps the current user's hive, under the XDG config home; the two
// other hives go under the data home, as the first test checks.
std::filesystem::path HkcuFile() { return std::filesystem::path(XdgConfigHome()) / "Corvane/HKEY_CURRENT_USER.reg"; }

// Lists the copies that damaged hives were set aside as, found by .damaged- in the file name.
std::vector<std::filesystem::path> DamagedFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(e.path());
  return found;
}

TEST(RegistryTest, ValuesPersistInTheirHiveFiles) {
  {
    // The scope ends before the checks, so this Registry is gone and the values must come from the
    // files through a new Registry.
    Registry reg;
    EXPECT_TRUE(reg.WriteText(Hive::CurrentUser, kPrefs, "Email", "me@example.org"));
    EXPECT_TRUE(reg.WriteDword(Hive::CurrentUser, kPrefs, "CddbSitePort", 888));
    EXPECT_TRUE(reg.WriteText(Hive::LocalMachine, "SOFTWARE\\Corvane\\KV-CDPlayer 2.5", "", "installed"));
    EXPECT_TRUE(reg.WriteText(Hive::ClassesRoot, ".dbd", "", "dbdfile"));
  }
  EXPECT_TRUE(std::filesystem::exists(HkcuFile()));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(XdgDataHome()) / "Corvane/HKEY_LOCAL_MACHINE.reg"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(XdgDataHome()) / "Corvane/HKEY_CLASSES_ROOT.reg"));

  Registry again;
  // Key path and value name both match whatever their case.
  EXPECT_EQ(again.ReadText(Hive::CurrentUser, "software\\CORVANE\\kv-cdplayer 2.5\\PREFS", "EMAIL"), "me@example.org");
  EXPECT_EQ(again.ReadDword(Hive::CurrentUser, kPrefs, "CddbSitePort"), 888u);
  // Reads are typed: a dword stored under the name gives nothing to ReadText, and a text gives
  // nothing to ReadDword.
  EXPECT_EQ(again.ReadText(Hive::CurrentUser, kPrefs, "CddbSitePort"), std::nullopt) << "a dword is not a text";
  EXPECT_EQ(again.ReadDword(Hive::CurrentUser, kPrefs, "Email"), std::nullopt);
  EXPECT_EQ(again.ReadText(Hive::LocalMachine, "SOFTWARE\\Corvane\\KV-CDPlayer 2.5", ""), "installed");
  EXPECT_EQ(again.ReadText(Hive::ClassesRoot, ".DBD", ""), "dbdfile");
  EXPECT_EQ(again.ReadText(Hive::CurrentUser, ".dbd", ""), std::nullopt) << "hives are separate";
}

TEST(RegistryTest, KeysEnumerateDeleteAndKeepTheirFirstSpelling) {
  auto storage = std::make_shared<MemoryHiveStorage>();
  Registry reg(storage);
  ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, "Accounts\\zeta"));
  ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, "Accounts\\Alpha"));
  // The third call reaches Alpha through another spelling. The key keeps the spelling it was
  // created with, so Subkeys lists Alpha, sorted before zeta.
  ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, "accounts\\ALPHA\\deep"));
  EXPECT_EQ(reg.Subkeys(Hive::CurrentUser, "ACCOUNTS"), (std::vector<std::string>{"Alpha", "zeta"}));
  // A missing key gives nullopt rather than a list.
  EXPECT_EQ(reg.Subkeys(Hive::CurrentUser, "missing"), std::nullopt);

  ASSERT_TRUE(reg.WriteDword(Hive::CurrentUser, "Accounts", "First", 1));
  ASSERT_TRUE(reg.WriteText(Hive::CurrentUser, "Accounts", "Second", "2"));
  // FIRST overwrites First in place: the value keeps its first spelling and its position but takes
  // the new type and text, and its dword field becomes 0.
  ASSERT_TRUE(reg.WriteText(Hive::CurrentUser, "Accounts", "FIRST", "now a text"));
  auto values = reg.Values(Hive::CurrentUser, "Accounts");
  ASSERT_TRUE(values);
  ASSERT_EQ(values->size(), 2u);
  EXPECT_EQ((*values)[0], (RegistryValue{"First", ValueType::Text, "now a text", 0}));
  EXPECT_EQ((*values)[1].name, "Second");

  // DeleteKey removes only a key without subkeys and fails on a key that is already gone.
  // DeleteTree removes a key with everything below it, but never the hive root.
  EXPECT_FALSE(reg.DeleteKey(Hive::CurrentUser, "Accounts\\Alpha")) << "it has a subkey";
  EXPECT_TRUE(reg.DeleteKey(Hive::CurrentUser, "Accounts\\Alpha\\Deep"));
  EXPECT_TRUE(reg.DeleteKey(Hive::CurrentUser, "Accounts\\Alpha"));
  EXPECT_FALSE(reg.DeleteKey(Hive::CurrentUser, "Accounts\\Alpha")) << "already gone";
  EXPECT_TRUE(reg.DeleteValue(Hive::CurrentUser, "Accounts", "second"));
  EXPECT_FALSE(reg.DeleteValue(Hive::CurrentUser, "Accounts", "second"));
  EXPECT_TRUE(reg.DeleteTree(Hive::CurrentUser, "Accounts"));
  EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, "Accounts\\zeta"));
  EXPECT_FALSE(reg.DeleteTree(Hive::CurrentUser, "")) << "the root stays";
  EXPECT_FALSE(reg.WriteText(Hive::CurrentUser, "a\\\\b", "x", "y")) << "empty key name";
  // After the deletes nothing is left. The rejected write to a\\b added nothing either, so the
  // stored hive is only the header and its blank line.
  EXPECT_EQ(storage->Contents(Hive::CurrentUser), "REGEDIT4\r\n\r\n");
}

TEST(RegistryTest, BatchWritesOnceAndNests) {
  auto storage = std::make_shared<MemoryHiveStorage>();
  Registry reg(storage);
  {
    // Changes inside nested batches are stored only at the outermost Commit: the inner Commit
    // stores nothing, and the 50 writes reach storage in a single store.
    Registry::Batch outer(reg);
    {
      Registry::Batch inner(reg);
      for (int i = 0; i < 50; ++i) reg.WriteDword(Hive::CurrentUser, "k", "v" + std::to_string(i), i);
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(storage->StoreCount(), 0);
    EXPECT_EQ(reg.ReadDword(Hive::CurrentUser, "k", "v49"), 49u) << "reads see pending changes";
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(storage->StoreCount(), 1);
  // A second Registry on the same storage sees the batch once it is committed.
  Registry other(storage);
  EXPECT_EQ(other.ReadDword(Hive::CurrentUser, "k", "v49"), 49u);
}

TEST(RegistryTest, FailedWriteStaysPendingUntilASaveWorks) {
  auto storage = std::make_shared<MemoryHiveStorage>();
  Registry reg(storage);
  // With stores failing the write returns false, yet the change is kept. Contents being nullopt
  // shows nothing was ever stored.
  storage->SetFailWrites(true);
  EXPECT_FALSE(reg.WriteText(Hive::CurrentUser, "k", "v", "x"));
  EXPECT_FALSE(reg.Save());
  EXPECT_EQ(storage->Contents(Hive::CurrentUser), std::nullopt);
  storage->SetFailWrites(false);
  // Save stores the pending change once stores work again.
  EXPECT_TRUE(reg.Save());
  EXPECT_EQ(Registry(storage).ReadText(Hive::CurrentUser, "k", "v"), "x");
}

TEST(RegistryTest, ChangesOfAnotherWriterAreSeenAndMerged) {
  auto storage = std::make_shared<MemoryHiveStorage>();
  Registry first(storage), second(storage);
  ASSERT_TRUE(first.WriteText(Hive::CurrentUser, "k", "a", "from first"));
  // One Registry reads what another stored on the same storage.
  EXPECT_EQ(second.ReadText(Hive::CurrentUser, "k", "a"), "from first");
  {
    // second holds its change to b in the batch while first stores c and b directly. At the
    // batch's end, second's save merges into the hive as first left it.
    Registry::Batch batch(second);
    second.WriteText(Hive::CurrentUser, "k", "b", "from second");
    // The first writer changes the hive while the second holds unsaved changes.
    first.WriteText(Hive::CurrentUser, "k", "c", "late first");
    first.WriteText(Hive::CurrentUser, "k", "b", "overwritten");
  }
  Registry reader(storage);
  EXPECT_EQ(reader.ReadText(Hive::CurrentUser, "k", "a"), "from first");
  EXPECT_EQ(reader.ReadText(Hive::CurrentUser, "k", "b"), "from second") << "the later save wins for one value";
  EXPECT_EQ(reader.ReadText(Hive::CurrentUser, "k", "c"), "late first") << "unrelated values are kept";
}

// A conditional write stands only while the value is what the writer read: checked when it is
// recorded and again when it is stored, so a change made in between by another writer stays.
TEST(RegistryTest, WriteValueIfUnchangedKeepsAChangeMadeElsewhere) {
  const RegistryValue mine{"v", ValueType::Dword, {}, 7};
  const RegistryValue before{"v", ValueType::Text, "old", 0};
  struct Case {
    const char* what;
    std::optional<RegistryValue> stored;    // in the hive when the writer read it
    std::optional<RegistryValue> expected;  // what the writer believes is there
    std::optional<RegistryValue> between;   // written by another writer before the batch is stored
    std::optional<RegistryValue> after;     // in the hive at the end
  } cases[] = {
      {"missing and still missing", std::nullopt, std::nullopt, std::nullopt, mine},
      {"as read and unchanged", before, before, std::nullopt, mine},
      {"read missing, written by another before the save", std::nullopt, std::nullopt,
       RegistryValue{"v", ValueType::Text, "theirs", 0}, RegistryValue{"v", ValueType::Text, "theirs", 0}},
      {"changed by another before the save", before, before, RegistryValue{"v", ValueType::Dword, {}, 9},
       RegistryValue{"v", ValueType::Dword, {}, 9}},
      {"already another value when recorded", before, std::nullopt, std::nullopt, before},
      {"same text but another type", RegistryValue{"v", ValueType::Text, "7", 0},
       RegistryValue{"v", ValueType::Dword, {}, 7}, std::nullopt, RegistryValue{"v", ValueType::Text, "7", 0}},
  };
  for (const Case& c : cases) {
    auto storage = std::make_shared<MemoryHiveStorage>();
    Registry writer(storage), other(storage);
    // The key exists in every row, so only the value differs between rows.
    ASSERT_TRUE(other.CreateKey(Hive::CurrentUser, "k"));
    if (c.stored) {
      ASSERT_TRUE(other.WriteValue(Hive::CurrentUser, "k", *c.stored));
    }
    {
      Registry::Batch batch(writer);
      // The call returns true in every row, including rows where the value is left alone; only the
      // hive afterwards shows whether mine was written.
      EXPECT_TRUE(writer.WriteValueIfUnchanged(Hive::CurrentUser, "k", mine, c.expected)) << c.what;
      if (c.between) {
        ASSERT_TRUE(other.WriteValue(Hive::CurrentUser, "k", *c.between));
      }
      EXPECT_TRUE(batch.Commit()) << c.what;
    }
    // The comparison includes the type: a text 7 doesn't match an expected dword 7, so the last
    // row keeps the text.
    EXPECT_EQ(Registry(storage).ReadValue(Hive::CurrentUser, "k", "v"), c.after) << c.what;
  }
}

// A hive storage whose stamp never changes, as when the file system hands a replaced file's inode
// to the next one of the same size within one tick of its clock.
class RepeatingStampStorage : public HiveStorage {
 public:
  // Wraps a memory storage but reports one fixed stamp for every load, check and store, so stamps
  // never show that another writer changed the hive.
  explicit RepeatingStampStorage(std::shared_ptr<MemoryHiveStorage> inner) : inner_(std::move(inner)) {}
  std::unique_ptr<Lock> LockHive(Hive hive, std::string& problem) override { return inner_->LockHive(hive, problem); }
  // The bytes come from the wrapped storage and are current; only the stamp is replaced.
  Loaded Load(Hive hive) override {
    Loaded loaded = inner_->Load(hive);
    loaded.stamp = Stamp{1, 1, 1, 1};
    return loaded;
  }
  // The stamp stays the same whatever was stored since.
  Stamp CurrentStamp(Hive) override { return Stamp{1, 1, 1, 1}; }
  // A failed inner store gives no stamp; a successful one gives the fixed stamp.
  std::optional<Stamp> Store(Hive hive, std::string_view bytes, std::string& problem) override {
    if (!inner_->Store(hive, bytes, problem)) return std::nullopt;
    return Stamp{1, 1, 1, 1};
  }
  std::optional<std::string> SetAside(Hive hive) override { return inner_->SetAside(hive); }

 private:
  std::shared_ptr<MemoryHiveStorage> inner_;
};

TEST(RegistryTest, SaveReadsTheHiveAgainEvenWhenItsStampRepeats) {
  auto memory = std::make_shared<MemoryHiveStorage>();
  auto storage = std::make_shared<RepeatingStampStorage>(memory);
  Registry first(storage), second(storage);
  // The order is first, second, first. If first's third write trusted its unchanged stamp and
  // stored the copy it already held, second's b would be lost, so the hive must end with all three
  // values.
  ASSERT_TRUE(first.WriteText(Hive::CurrentUser, "k", "a", "from first"));
  ASSERT_TRUE(second.WriteText(Hive::CurrentUser, "k", "b", "from second"));
  ASSERT_TRUE(first.WriteText(Hive::CurrentUser, "k", "c", "first again"));
  // The reader goes to the memory storage directly, without the repeated stamps.
  Registry reader(memory);
  EXPECT_EQ(reader.ReadText(Hive::CurrentUser, "k", "a"), "from first");
  EXPECT_EQ(reader.ReadText(Hive::CurrentUser, "k", "b"), "from second") << "lost to a stale copy";
  EXPECT_EQ(reader.ReadText(Hive::CurrentUser, "k", "c"), "first again");
}

// A hive the user may not read is no damage: it is neither set aside nor replaced, and writes fail
// saying why; once it can be read, a write that waited goes in on top of its values.
TEST(RegistryTest, HiveTheUserMayNotReadIsLeftAloneAndWritesSayWhy) {
  auto storage = std::make_shared<MemoryHiveStorage>();
  RegistryKeyNode root;
  root.SubkeyOrCreate("k").SetValue({"old", ValueType::Text, "kept", 0});
  const std::string good = FormatHive(Hive::CurrentUser, root);
  storage->SetContents(Hive::CurrentUser, good);
  // With reads denied, the hive reads as empty and the write fails with a reason. The stored bytes
  // and the set-aside list stay untouched, and the notice comes once.
  storage->SetDenied(true);
  std::vector<std::string> notices;
  Registry reg(storage);
  reg.SetNoticeHandler([&](const std::string& line) { notices.push_back(line); });
  EXPECT_EQ(reg.ReadText(Hive::CurrentUser, "k", "old"), std::nullopt);
  EXPECT_FALSE(reg.WriteText(Hive::CurrentUser, "k", "new", "x"));
  EXPECT_EQ(reg.LastProblem(), "the registry hive HKEY_CURRENT_USER may not be read (Permission denied)");
  EXPECT_FALSE(reg.Save());
  EXPECT_EQ(storage->Contents(Hive::CurrentUser), good);
  EXPECT_TRUE(storage->SetAsideContents(Hive::CurrentUser).empty());
  EXPECT_EQ(notices, (std::vector<std::string>{"the registry hive HKEY_CURRENT_USER may not be read (Permission "
                                               "denied); it is left as it is and not written"}));

  storage->SetDenied(false);
  // Once reads are allowed, Save loads the old values, adds the pending one, and clears the
  // problem text.
  EXPECT_TRUE(reg.Save());
  EXPECT_EQ(reg.LastProblem(), "");
  Registry again(storage);
  EXPECT_EQ(again.ReadText(Hive::CurrentUser, "k", "old"), "kept");
  EXPECT_EQ(again.ReadText(Hive::CurrentUser, "k", "new"), "x");
}

TEST(RegistryTest, FailedWritesNameTheirCause) {
  struct Case {
    const char* what;
    std::function<void(MemoryHiveStorage&)> arrange;
    const char* problem;
  } cases[] = {
      {"full disk", [](MemoryHiveStorage& m) { m.SetFailWrites(true); },
       "the registry hive HKEY_CURRENT_USER can't be written (No space left on device)"},
      {"no permission", [](MemoryHiveStorage& m) { m.SetDenied(true); },
       "the registry hive HKEY_CURRENT_USER may not be read (Permission denied)"},
      {"passing read error", [](MemoryHiveStorage& m) { m.SetLoadFails(true); },
       "the registry hive HKEY_CURRENT_USER can't be read now (Too many open files)"},
      {"damaged, can't be set aside",
       [](MemoryHiveStorage& m) {
         m.SetContents(Hive::CurrentUser, std::string("not a hive"));
         m.SetFailSetAside(true);
       },
       "the registry hive HKEY_CURRENT_USER is damaged and can't be set aside"},
  };
  for (const Case& c : cases) {
    auto storage = std::make_shared<MemoryHiveStorage>();
    // Each row starts from a valid empty hive, so only the arranged fault decides the result.
    storage->SetContents(Hive::CurrentUser, FormatHive(Hive::CurrentUser, RegistryKeyNode{}));
    c.arrange(*storage);
    Registry reg(storage);
    EXPECT_FALSE(reg.WriteDword(Hive::CurrentUser, "k", "v", 1)) << c.what;
    EXPECT_EQ(reg.LastProblem(), c.problem) << c.what;
    EXPECT_FALSE(reg.Save()) << c.what;
    // Save fails with the same cause, not a newer or empty one.
    EXPECT_EQ(reg.LastProblem(), c.problem) << c.what;
  }
}

// The file storage names the file and the system's reason.
TEST(RegistryTest, FileThatCannotBeWrittenIsNamedWithTheReason) {
  // A folder where the lock file belongs makes locking fail with the system's reason. Nothing is
  // stored, so the hive file is never created.
  const std::string lock = HkcuFile().string() + ".lock";
  std::filesystem::create_directories(lock);  // where the lock file should be
  Registry reg;
  EXPECT_FALSE(reg.WriteText(Hive::CurrentUser, kPrefs, "Email", "me@example.org"));
  EXPECT_EQ(reg.LastProblem(), "the registry hive HKEY_CURRENT_USER can't be locked (" + lock + ": Is a directory)");
  EXPECT_FALSE(std::filesystem::exists(HkcuFile()));
}

// A write that runs out of room (here the process's file-size limit, as a full disk would) names the
// system's reason, leaves no temporary file, and the change goes in once there is room.
TEST(RegistryTest, WriteWithoutRoomNamesTheReasonAndWaits) {
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // 64 bytes is less than a hive holding a 1000-byte value needs, so the store must fail.
  small.rlim_cur = 64;
  // Ignoring SIGXFSZ makes the oversized write fail with EFBIG, "File too large", instead of
  // ending the process.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Registry reg;
  const bool wrote = reg.WriteText(Hive::CurrentUser, kPrefs, "ReportFooter", std::string(1000, 'x'));
  const std::string problem = reg.LastProblem();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(problem, "the registry hive HKEY_CURRENT_USER can't be written (" + HkcuFile().string() +
                         ": File too large)");
  // No file whose name starts with tmp stays in the hive's folder after the failed store.
  for (const auto& e : std::filesystem::directory_iterator(HkcuFile().parent_path()))
    EXPECT_EQ(e.path().filename().string().rfind("tmp", 0), std::string::npos) << e.path();
  // The pending value goes in once the limit is lifted.
  EXPECT_TRUE(reg.Save());
  EXPECT_EQ(Registry().ReadText(Hive::CurrentUser, kPrefs, "ReportFooter"), std::string(1000, 'x'));
}

TEST(RegistryTest, DamagedHiveFileIsSetAsideAndReadsEmpty) {
  // dword:zz has no hex digits, so the file doesn't parse.
  const std::string damaged = "REGEDIT4\r\n[HKEY_CURRENT_USER\\k]\r\n\"v\"=dword:zz\r\n";
  test::WriteFile(HkcuFile(), damaged);
  Registry reg;
  // The first read finds the damage, moves the file aside and reads as empty.
  EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, "k"));
  auto aside = DamagedFiles(HkcuFile().parent_path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(test::ReadFile(aside[0]), damaged) << "the damaged file is kept as it was";
  // The copy is named after the hive file, followed by .damaged- and a suffix.
  EXPECT_EQ(aside[0].filename().string().rfind("HKEY_CURRENT_USER.reg.damaged-", 0), 0u);

  // A write after that creates a new valid file and sets nothing more aside.
  ASSERT_TRUE(reg.WriteText(Hive::CurrentUser, "k", "v", "fresh"));
  EXPECT_TRUE(ParseHive(Hive::CurrentUser, test::ReadFile(HkcuFile())).ok);
  EXPECT_EQ(DamagedFiles(HkcuFile().parent_path()).size(), 1u);

  // Damaged again (another program scribbled over it): a second copy is set aside beside the first.
  test::WriteFile(HkcuFile(), "garbage");
  // The same Registry sees that the file changed on disk: it reads it again, finds it damaged and
  // keeps a second copy.
  EXPECT_EQ(reg.ReadText(Hive::CurrentUser, "k", "v"), std::nullopt);
  EXPECT_EQ(DamagedFiles(HkcuFile().parent_path()).size(), 2u);
}

// A hive file cut at any byte of its last lines: each read either sets it aside as damage (told,
// kept as it was) or gives every value whole; never a value that is not the one written.
TEST(RegistryTest, HiveFileCutInItsLastLinesIsSetAsideOrReadWhole) {
  const char* names[] = {"BackColor", "BackShadow", "CddbSite", "Volume"};
  {
    Registry reg;
    ASSERT_TRUE(reg.WriteDword(Hive::CurrentUser, kPrefs, names[0], 0x00404000));
    ASSERT_TRUE(reg.WriteDword(Hive::CurrentUser, kPrefs, names[1], 1));
    ASSERT_TRUE(reg.WriteText(Hive::CurrentUser, kPrefs, names[2], "gnudb.gnudb.org"));
    ASSERT_TRUE(reg.WriteDword(Hive::CurrentUser, kPrefs, names[3], 0x50));
  }
  const std::string whole = test::ReadFile(HkcuFile());
  Registry original;
  std::vector<std::optional<RegistryValue>> want;
  for (const char* name : names) want.push_back(original.ReadValue(Hive::CurrentUser, kPrefs, name));
  // Cuts start at the first value line, so the header and key line are always whole.
  const std::size_t lastLines = whole.find("\"BackColor\"");
  ASSERT_NE(lastLines, std::string::npos);
  for (std::size_t cut = lastLines; cut < whole.size(); ++cut) {
    const std::string bytes = whole.substr(0, cut);
    // Copies left by the previous cut are removed, so each cut is judged on its own.
    for (const auto& kept : DamagedFiles(HkcuFile().parent_path())) std::filesystem::remove(kept);
    test::WriteFile(HkcuFile(), bytes);
    std::vector<std::string> notices;
    // Each cut gets a new Registry, so nothing read from an earlier cut is reused.
    Registry reg;
    reg.SetNoticeHandler([&](const std::string& line) { notices.push_back(line); });
    std::vector<std::optional<RegistryValue>> got;
    for (const char* name : names) got.push_back(reg.ReadValue(Hive::CurrentUser, kPrefs, name));
    const auto aside = DamagedFiles(HkcuFile().parent_path());
    // When the file is set aside, there is one notice, the copy is exactly the cut bytes, and no
    // value is read.
    if (!aside.empty()) {
      EXPECT_EQ(notices.size(), 1u) << "cut at " << cut;
      EXPECT_EQ(test::ReadFile(aside[0]), bytes);
      for (const auto& value : got) EXPECT_EQ(value, std::nullopt) << "cut at " << cut;
      continue;
    }
    // When the file is read as a hive, the cut must fall on a line end. Each value present must
    // equal the one written, while values after the cut may be missing.
    EXPECT_EQ(bytes.back(), '\n') << "a cut inside a line read as whole, at " << cut;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i]) {
        EXPECT_EQ(got[i], want[i]) << names[i] << ", cut at " << cut;
      }
    }
  }
}

TEST(RegistryTest, DamagedHiveThatCannotBeSetAsideIsNeverOverwritten) {
  auto storage = std::make_shared<MemoryHiveStorage>();
  storage->SetContents(Hive::CurrentUser, std::string("not a hive"));
  storage->SetFailSetAside(true);
  Registry reg(storage);
  // The hive reads empty, the write fails and Save keeps failing, so the damaged bytes stay as
  // they were.
  EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, "k"));
  EXPECT_FALSE(reg.WriteText(Hive::CurrentUser, "k", "v", "x"));
  EXPECT_FALSE(reg.Save());
  EXPECT_EQ(storage->Contents(Hive::CurrentUser), "not a hive");
}

TEST(RegistryTest, UnreadableHiveIsSetAsideNotOverwritten) {
  auto storage = std::make_shared<MemoryHiveStorage>();
  storage->SetContents(Hive::CurrentUser, FormatHive(Hive::CurrentUser, RegistryKeyNode{}));
  // With the unreadable flag on, the write still succeeds. The previous contents are set aside
  // once, and the new value is stored and read back.
  storage->SetUnreadable(true);
  Registry reg(storage);
  EXPECT_TRUE(reg.WriteText(Hive::CurrentUser, "k", "v", "x"));
  storage->SetUnreadable(false);
  EXPECT_EQ(storage->SetAsideContents(Hive::CurrentUser).size(), 1u);
  EXPECT_EQ(Registry(storage).ReadText(Hive::CurrentUser, "k", "v"), "x");
}

// A passing read error (no descriptor left, I/O error) is no damage: the hive is left as it is, reads
// as empty for now, is not written, and reads again once the error passes.
TEST(RegistryTest, HiveThatCannotBeReadNowIsLeftAloneAndNotWritten) {
  auto storage = std::make_shared<MemoryHiveStorage>();
  RegistryKeyNode root;
  root.SubkeyOrCreate("k").SetValue({"old", ValueType::Text, "kept", 0});
  const std::string good = FormatHive(Hive::CurrentUser, root);
  storage->SetContents(Hive::CurrentUser, good);
  // Load failures count as passing. The hive reads empty and the write fails, while the stored
  // bytes are neither replaced nor set aside.
  storage->SetLoadFails(true);
  std::vector<std::string> notices;
  Registry reg(storage);
  reg.SetNoticeHandler([&](const std::string& line) { notices.push_back(line); });
  EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, "k"));
  EXPECT_FALSE(reg.WriteText(Hive::CurrentUser, "k", "new", "x"));
  EXPECT_FALSE(reg.Save());
  EXPECT_EQ(storage->Contents(Hive::CurrentUser), good) << "never written over";
  EXPECT_TRUE(storage->SetAsideContents(Hive::CurrentUser).empty()) << "never set aside";
  ASSERT_EQ(notices.size(), 1u) << "told once";
  EXPECT_NE(notices[0].find("HKEY_CURRENT_USER can't be read now (Too many open files)"), std::string::npos)
      << notices[0];

  storage->SetLoadFails(false);
  // Once loads work, the same Registry reads the file again and sees the old value.
  EXPECT_EQ(reg.ReadText(Hive::CurrentUser, "k", "old"), "kept");
  EXPECT_TRUE(reg.Save()) << "the write that waited goes through on top of the file's values";
  Registry again(storage);
  EXPECT_EQ(again.ReadText(Hive::CurrentUser, "k", "old"), "kept");
  EXPECT_EQ(again.ReadText(Hive::CurrentUser, "k", "new"), "x");
}

// The same with a real file: out of descriptors, the good hive file must not be renamed aside.
TEST(RegistryTest, OutOfDescriptorsLeavesTheHiveFileAlone) {
  {
    Registry reg;
    ASSERT_TRUE(reg.WriteText(Hive::CurrentUser, kPrefs, "Email", "me@example.org"));
    ASSERT_TRUE(reg.WriteText(Hive::CurrentUser, kPrefs, "CddbSite", "kept.example"));
  }
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  struct rlimit low = old;
  // Capping the limit at 256 keeps the loop that uses up descriptors short.
  low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 256);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> spent;
  // Opens /dev/null until open fails, so no descriptor is left for the Registry.
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) spent.push_back(fd);
  // EMFILE shows the loop stopped because the descriptor table is full and not for another reason.
  ASSERT_EQ(errno, EMFILE);
  bool existed = true;
  bool wrote = true;
  {
    Registry reg;
    reg.SetNoticeHandler(nullptr);
    // With no descriptor the hive can't be loaded, so the key reads as missing and the write
    // fails, as checked after the scope.
    existed = reg.KeyExists(Hive::CurrentUser, kPrefs);
    wrote = reg.WriteText(Hive::CurrentUser, kPrefs, "Email", "lost@example.org");
    // Descriptors and the limit are given back inside the scope, before the same Registry reads
    // again.
    for (int fd : spent) ::close(fd);
    spent.clear();
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(reg.ReadText(Hive::CurrentUser, kPrefs, "CddbSite"), "kept.example") << "read again once it can";
    EXPECT_EQ(reg.ReadText(Hive::CurrentUser, kPrefs, "Email"), "lost@example.org") << "the waiting write on top";
  }
  EXPECT_FALSE(existed) << "reads as empty while it can't be read";
  EXPECT_FALSE(wrote);
  // The good file was never taken for damage.
  EXPECT_TRUE(DamagedFiles(HkcuFile().parent_path()).empty());
  Registry after;
  EXPECT_EQ(after.ReadText(Hive::CurrentUser, kPrefs, "Email"), "lost@example.org")
      << "the pending write went through after the error passed";
  EXPECT_EQ(after.ReadText(Hive::CurrentUser, kPrefs, "CddbSite"), "kept.example");
}

TEST(RegistryTest, SettingAHiveAsideIsToldOnceWithWhereItIsKept) {
  auto storage = std::make_shared<MemoryHiveStorage>();
  storage->SetContents(Hive::CurrentUser, std::string("not a hive"));
  std::vector<std::string> notices;
  Registry reg(storage);
  reg.SetNoticeHandler([&](const std::string& line) { notices.push_back(line); });
  EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, "k"));
  EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, "k"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "the damaged registry hive HKEY_CURRENT_USER was kept aside as "
                        "HKEY_CURRENT_USER.damaged-1; it reads as empty");

  storage->SetContents(Hive::LocalMachine, std::string("not a hive either"));
  storage->SetFailSetAside(true);
  EXPECT_FALSE(reg.KeyExists(Hive::LocalMachine, "k"));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1], "the registry hive HKEY_LOCAL_MACHINE is damaged and can't be set aside; it reads as "
                        "empty and is not written");
}

// Several processes write the same hive file at once; every value of every writer must survive and
// every version of the file a reader sees must be a complete hive.
TEST(RegistryTest, ConcurrentProcessesNeverCorruptTheHive) {
  constexpr int kWriters = 4;
  constexpr int kValuesEach = 60;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    // Each child writes through its own Registry; the parent only reads the file and reaps the
    // children.
    pid_t pid = ::fork();
    if (pid < 0) {
      ADD_FAILURE() << "fork failed";
      break;  // the writers already started are still reaped below
    }
    // The child leaves with _exit, status 0 or 3, so none of the parent's test teardown runs in
    // it.
    if (pid == 0) {
      bool ok = true;
      {
        Registry reg;
        const std::string key = "Software\\Writer" + std::to_string(w);
        for (int i = 0; i < kValuesEach; ++i) {
          // ok comes after the call so every write runs even after one has failed.
          ok = reg.WriteDword(Hive::CurrentUser, key, "n" + std::to_string(i), static_cast<std::uint32_t>(i)) && ok;
          // Everyone also writes one shared value: last one wins, but the file must stay whole.
          ok = reg.WriteText(Hive::CurrentUser, "Software\\Shared", "last", key) && ok;
          // On i = 0, 10, ..., 50 a batch of five writes b(i) to b(i+4): 30 distinct names per
          // writer, the kValuesEach / 10 * 5 the count check below expects.
          if (i % 10 == 0) {
            Registry::Batch batch(reg);
            for (int j = 0; j < 5; ++j)
              reg.WriteText(Hive::CurrentUser, key + "\\batch", "b" + std::to_string(i + j), "x");
            ok = batch.Commit() && ok;
          }
        }
      }
      ::_exit(ok ? 0 : 3);
    }
    children.push_back(pid);
  }
  // Read the file over and over while the writers run.
  int completeReads = 0;
  bool brokenSeen = false;
  std::size_t running = children.size();
  while (running > 0) {
    // A missing file, before the first store, is skipped; every file seen must parse as a whole
    // hive.
    if (auto bytes = ReadWholeFile(HkcuFile()); bytes && !brokenSeen) {
      HiveParseResult parsed = ParseHive(Hive::CurrentUser, *bytes);
      EXPECT_TRUE(parsed.ok) << "a reader saw a broken hive: " << parsed.error;
      brokenSeen = !parsed.ok;  // keep reaping the writers, stop reading
      ++completeReads;
    }
    ::usleep(1000);  // leave the writers some of the two cores
    for (pid_t& pid : children) {
      int status = 0;
      // Reaped children are marked 0 and skipped. WNOHANG lets reading go on while the others
      // still run.
      if (pid <= 0 || ::waitpid(pid, &status, WNOHANG) != pid) continue;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      pid = 0;
      --running;
    }
  }
  Registry reg;
  for (int w = 0; w < kWriters; ++w) {
    const std::string key = "Software\\Writer" + std::to_string(w);
    for (int i = 0; i < kValuesEach; ++i)
      ASSERT_EQ(reg.ReadDword(Hive::CurrentUser, key, "n" + std::to_string(i)), static_cast<std::uint32_t>(i))
          << key << " value " << i;
    // The batches of all six rounds must be there, none lost to another writer's merge.
    EXPECT_EQ(reg.Values(Hive::CurrentUser, key + "\\batch")->size(), static_cast<std::size_t>(kValuesEach / 10 * 5));
  }
  EXPECT_TRUE(reg.ReadText(Hive::CurrentUser, "Software\\Shared", "last").has_value());
  // No writer or reader ever found the file damaged, so nothing was set aside.
  EXPECT_TRUE(DamagedFiles(HkcuFile().parent_path()).empty());
  EXPECT_GT(completeReads, 0);
}

}  // namespace
}  // namespace kv::platform
