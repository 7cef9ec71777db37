// Default CD player and the database file type, on both sides: our HKEY_CLASSES_ROOT values and the
// desktop's files, in XDG folders of the test's own.

#include "player/app/shell_integration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/registry_memory.h"
#include "player/database/database_file.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"

namespace kv::app {
namespace {

namespace fs = std::filesystem;
using platform::Hive;

// A program in a folder of its own, our hives in memory, the XDG folders in a scratch folder, and
// the desktop tools recorded instead of run.
struct ShellFixture {
  // Member order matters here: places and program are built from dir, and shell takes registry,
  // program, places and a lambda that writes toolCalls, so all of these must stay declared above
  // shell to exist before it is constructed.
  explicit ShellFixture(std::string programName = "kvcdplay")
      : places{dir.str() + "/data", dir.str() + "/config"},
        program((dir / "opt/KV-CDPlayer25").string() + "/" + programName),
        shell(registry, program, places, [this](const std::vector<std::string>& argv) {
          // Each call's argv is kept in order, so tests can compare both which tools ran and their
          // arguments.
          toolCalls.push_back(argv);
          // Reporting success for every call means no test here sees a failing desktop tool; only
          // file and registry writes fail.
          return true;
        }) {
    // The program gets a real file. The letter-case test links to it, and the entry checks compare
    // against it.
    fs::create_directories(fs::path(program).parent_path());
    test::WriteFile(program, "#!/bin/sh\n");
  }
  // Reads the key's unnamed value in HKEY_CLASSES_ROOT, where the shell keeps each command, class
  // name and icon.
  std::optional<std::string> Value(const std::string& key) { return registry.ReadText(Hive::ClassesRoot, key, ""); }
  void SetValue(const std::string& key, const std::string& text) {
    // An ASSERT inside a void helper returns only from the helper, so a failed write here marks
    // the test failed but the test goes on.
    ASSERT_TRUE(registry.WriteText(Hive::ClassesRoot, key, "", text));
  }
  // The entry, package and mimeapps.list paths all derive from places, so every write lands in the
  // scratch folder.
  std::string CdEntryPath() const { return places.ApplicationsFolder() + "/kvcdplay-audiocd.desktop"; }
  std::string DbdEntryPath() const { return places.ApplicationsFolder() + "/kvcdplay-dbdfile.desktop"; }
  std::string PackagePath() const { return places.MimeFolder() + "/packages/kvcdplay-dbdfile.xml"; }

  test::ScratchDir dir;
  // Kept as its own pointer so tests can make stores fail, count them, and open a second Registry
  // over the same stored hives.
  std::shared_ptr<platform::MemoryHiveStorage> storage = std::make_shared<platform::MemoryHiveStorage>();
  platform::Registry registry{storage};
  XdgPlaces places;
  std::string program;
  std::vector<std::vector<std::string>> toolCalls;
  ShellIntegration shell;
};

using ToolCalls = std::vector<std::vector<std::string>>;

TEST(ShellIntegrationTest, MakeDefaultThenRestore) {
  ShellFixture f;
  const std::string& p = f.program;
  EXPECT_FALSE(f.shell.IsDefaultCdPlayer());

  const ShellChangeResult made = f.shell.MakeDefaultCdPlayer();
  EXPECT_TRUE(made.ok);
  // A success carries a string id alongside its text; ChangesAreReportedToTheUser checks that the
  // same ids reach the prompter.
  EXPECT_EQ(made.stringId, 37);
  EXPECT_EQ(made.text, "Corvane KV-CDPlayer is now the default CD player!");
  EXPECT_TRUE(f.shell.IsDefaultCdPlayer());
  // The registry commands name the program without quotes, unlike the desktop entry's Exec line
  // below.
  EXPECT_EQ(f.Value("AudioCD\\shell\\play\\command"), p + " play %1");
  EXPECT_EQ(f.Value(".cda"), "cdafile");
  EXPECT_EQ(f.Value("cdafile\\DefaultIcon"), p + ",1");
  EXPECT_EQ(f.Value("cdafile\\shell\\play\\command"), p + " play %1");
  // Exec quotes the program path and passes %u, while TryExec names it bare. The letter-case test
  // depends on Exec coming first in the file.
  EXPECT_EQ(test::ReadFile(f.CdEntryPath()),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Corvane KV-CDPlayer\nComment=Play the audio CD\n"
            "Exec=\"" + p + "\" play %u\nTryExec=" + p +
                "\nIcon=kvcdplay\nNoDisplay=true\nTerminal=false\nMimeType=x-content/audio-cdda;\n");
  // With no mimeapps.list yet, Make creates one holding only the Default Applications group.
  EXPECT_EQ(test::ReadFile(f.places.MimeAppsList()), "[Default Applications]\nx-content/audio-cdda=kvcdplay-audiocd.desktop;\n");
  // Writing the entry triggers exactly one tool run, the rebuild of the applications folder's
  // cache.
  EXPECT_EQ(f.toolCalls, (ToolCalls{{"update-desktop-database", "-q", f.places.ApplicationsFolder()}}));

  const ShellChangeResult restored = f.shell.RestoreSystemCdPlayer();
  EXPECT_TRUE(restored.ok);
  EXPECT_EQ(restored.stringId, 35);
  EXPECT_EQ(restored.text, "The system's own CD player has been restored as the default CD player!");
  EXPECT_FALSE(f.shell.IsDefaultCdPlayer());
  // Restore rewrites the play commands and the icon to name CDPlayer.exe, and leaves .cda mapped
  // to cdafile.
  EXPECT_EQ(f.Value("AudioCD\\shell\\play\\command"), "CDPlayer.exe play %1");
  EXPECT_EQ(f.Value(".cda"), "cdafile");
  EXPECT_EQ(f.Value("cdafile\\DefaultIcon"), "CDPlayer.exe,1");
  EXPECT_EQ(f.Value("cdafile\\shell\\play\\command"), "CDPlayer.exe play %1");
  // Out of the defaults and no longer associated with discs, or a desktop would still pick the entry
  // as the only one for them.
  EXPECT_EQ(test::ReadFile(f.places.MimeAppsList()),
            "[Default Applications]\n\n[Removed Associations]\nx-content/audio-cdda=kvcdplay-audiocd.desktop;\n");
  // The entry file stays on disk after Restore, so the next Make finds it unchanged and has no
  // reason to run the tool again.
  EXPECT_TRUE(fs::exists(f.CdEntryPath()));

  // Again: the entry is already right, so no desktop tool runs.
  EXPECT_TRUE(f.shell.MakeDefaultCdPlayer().ok);
  // This Make must also take our line out of Removed Associations and put the default back. A
  // removed association alone fails the check (see the case list below).
  EXPECT_TRUE(f.shell.IsDefaultCdPlayer());
  // The count stays at the one call made by the first Make.
  EXPECT_EQ(f.toolCalls.size(), 1u);
}

// Each part of the default-player state is needed; Make mends whichever is off.
TEST(ShellIntegrationTest, EachPartOfTheDefaultPlayerCounts) {
  // Each case spoils one part of a state that a successful Make has just set up.
  struct Case {
    const char* what;
    std::function<void(ShellFixture&)> spoil;
  };
  const Case cases[] = {
      {"disc command of another program",
       [](ShellFixture& f) { f.SetValue("AudioCD\\shell\\play\\command", "/usr/bin/other play %1"); }},
      {"track icon missing", [](ShellFixture& f) { f.registry.DeleteKey(Hive::ClassesRoot, "cdafile\\DefaultIcon"); }},
      {"track command with other arguments",
       [](ShellFixture& f) { f.SetValue("cdafile\\shell\\play\\command", f.program + " open %1"); }},
      {"desktop entry missing", [](ShellFixture& f) { fs::remove(f.CdEntryPath()); }},
      {"desktop entry starting another program",
       [](ShellFixture& f) {
         // Replaces the whole entry with one that starts another program, though it still claims
         // the disc type.
         test::WriteFile(f.CdEntryPath(), "[Desktop Entry]\nType=Application\nName=x\nExec=/usr/bin/other play %u\n"
                                          "MimeType=x-content/audio-cdda;\n");
       }},
      {"desktop entry with other arguments",
       [](ShellFixture& f) {
         // The right program, but without the play argument, is not enough.
         test::WriteFile(f.CdEntryPath(), "[Desktop Entry]\nType=Application\nName=x\nExec=\"" + f.program +
                                              "\" %u\nMimeType=x-content/audio-cdda;\n");
       }},
      {"desktop entry not for discs",
       [](ShellFixture& f) {
         // Right program and arguments, but the entry no longer lists the disc type.
         test::WriteFile(f.CdEntryPath(), "[Desktop Entry]\nType=Application\nName=x\nExec=\"" + f.program +
                                              "\" play %u\nMimeType=audio/x-wav;\n");
       }},
      {"desktop entry deleted by the user",
       [](ShellFixture& f) { test::WriteFile(f.CdEntryPath(), test::ReadFile(f.CdEntryPath()) + "Hidden=true\n"); }},
      {"another default first",
       [](ShellFixture& f) {
         // Listing our entry after another one does not count; it must come first.
         test::WriteFile(f.places.MimeAppsList(),
                         "[Default Applications]\nx-content/audio-cdda=other.desktop;kvcdplay-audiocd.desktop;\n");
       }},
      {"association removed by the user",
       [](ShellFixture& f) {
         // Appends a Removed Associations group to the file that Make wrote.
         test::WriteFile(f.places.MimeAppsList(), test::ReadFile(f.places.MimeAppsList()) +
                                                      "[Removed Associations]\nx-content/audio-cdda=kvcdplay-audiocd.desktop;\n");
       }},
      {"mimeapps.list gone", [](ShellFixture& f) { fs::remove(f.places.MimeAppsList()); }},
  };
  // Every case gets a fresh fixture, so no spoil carries into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture f;
    ASSERT_TRUE(f.shell.MakeDefaultCdPlayer().ok);
    ASSERT_TRUE(f.shell.IsDefaultCdPlayer());
    c.spoil(f);
    // The single spoil alone must turn the check false, and the following Make must bring it back.
    EXPECT_FALSE(f.shell.IsDefaultCdPlayer());
    EXPECT_TRUE(f.shell.MakeDefaultCdPlayer().ok);
    EXPECT_TRUE(f.shell.IsDefaultCdPlayer());
  }
}

// Letter case: the registry values compare ignoring it; the desktop entry's path must name the
// program file itself (Linux file names are case-sensitive).
TEST(ShellIntegrationTest, ProgramPathInAnotherLetterCase) {
  struct Case {
    const char* what;
    bool registryUpper;     // the registry values name the program in upper case
    bool entryUpper;        // so does the desktop entry
    bool upperIsSameFile;   // the upper-case name is a link to the program
    bool isDefault;
  };
  // The registry values may differ in case. The entry's path may differ in case only when that
  // name is the program itself, reached through the link.
  const Case cases[] = {
      {"registry values in another case", true, false, false, true},
      {"entry in another case, another file", false, true, false, false},
      {"entry in another case, the same file", false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture f;
    ASSERT_TRUE(f.shell.MakeDefaultCdPlayer().ok);
    std::string upper = f.program;
    // Only the file name after the last slash is upper-cased, so the folders keep their real
    // names. For example, ".../opt/KV-CDPlayer25/kvcdplay" becomes
    // ".../opt/KV-CDPlayer25/KVCDPLAY".
    for (std::size_t i = upper.rfind('/') + 1; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
    // The link gives the upper-case name the same file as the program.
    if (c.upperIsSameFile) fs::create_symlink(f.program, upper);
    if (c.registryUpper) {
      // The argument words are changed in case too (PLAY, Play), and the case still expects a
      // default.
      f.SetValue("AudioCD\\shell\\play\\command", upper + " PLAY %1");
      f.SetValue("cdafile\\DefaultIcon", upper + ",1");
      f.SetValue("cdafile\\shell\\play\\command", upper + " Play %1");
    }
    if (c.entryUpper) {
      std::string entry = test::ReadFile(f.CdEntryPath());
      // Only the first occurrence is replaced, which is the Exec line; TryExec still names the
      // real program.
      entry.replace(entry.find(f.program), f.program.size(), upper);
      test::WriteFile(f.CdEntryPath(), entry);
    }
    EXPECT_EQ(f.shell.IsDefaultCdPlayer(), c.isDefault);
  }
}

// The user's own mimeapps.list: every line not about our type stays; restoring gives the earlier
// default back and removes our association.
TEST(ShellIntegrationTest, MimeAppsListKeepsTheUsersEntries) {
  ShellFixture f;
  // Holds what a hand-edited file may hold: a comment, a value without a trailing ';', blank
  // lines, our entry in Added and Removed Associations, and a group of the user's own with spaces
  // around '='.
  const std::string before =
      "# my associations\n"
      "[Default Applications]\n"
      "text/html=firefox-esr.desktop;\n"
      "x-content/audio-cdda=rhythmbox.desktop;\n"
      "image/png=org.gnome.eog.desktop\n"
      "\n"
      "[Added Associations]\n"
      "audio/x-wav=rhythmbox.desktop;vlc.desktop;\n"
      "x-content/audio-cdda=kvcdplay-audiocd.desktop;vlc.desktop;\n"
      "\n"
      "[Removed Associations]\n"
      "x-content/audio-cdda=kvcdplay-audiocd.desktop;\n"
      "audio/mpeg=totem.desktop;\n"
      "[X-My Own Group]\n"
      "anything = goes here\n";
  test::WriteFile(f.places.MimeAppsList(), before);

  // Make also has to drop our line from Removed Associations, or the check would fail (see
  // EachPartOfTheDefaultPlayerCounts).
  ASSERT_TRUE(f.shell.MakeDefaultCdPlayer().ok);
  EXPECT_TRUE(f.shell.IsDefaultCdPlayer());
  // Our entry goes in front of the user's earlier default rather than replacing it. Added
  // Associations is left as it was, and every other line stays byte for byte.
  EXPECT_EQ(test::ReadFile(f.places.MimeAppsList()),
            "# my associations\n"
            "[Default Applications]\n"
            "text/html=firefox-esr.desktop;\n"
            "x-content/audio-cdda=kvcdplay-audiocd.desktop;rhythmbox.desktop;\n"
            "image/png=org.gnome.eog.desktop\n"
            "\n"
            "[Added Associations]\n"
            "audio/x-wav=rhythmbox.desktop;vlc.desktop;\n"
            "x-content/audio-cdda=kvcdplay-audiocd.desktop;vlc.desktop;\n"
            "\n"
            "[Removed Associations]\n"
            "audio/mpeg=totem.desktop;\n"
            "[X-My Own Group]\n"
            "anything = goes here\n");

  // Restore works on the file as Make left it, not on the original text.
  ASSERT_TRUE(f.shell.RestoreSystemCdPlayer().ok);
  EXPECT_FALSE(f.shell.IsDefaultCdPlayer());
  // Restore drops our entry from both lists and leaves rhythmbox.desktop and vlc.desktop. It then
  // appends our line at the end of the Removed Associations group, ahead of the user's group that
  // follows.
  EXPECT_EQ(test::ReadFile(f.places.MimeAppsList()),
            "# my associations\n"
            "[Default Applications]\n"
            "text/html=firefox-esr.desktop;\n"
            "x-content/audio-cdda=rhythmbox.desktop;\n"
            "image/png=org.gnome.eog.desktop\n"
            "\n"
            "[Added Associations]\n"
            "audio/x-wav=rhythmbox.desktop;vlc.desktop;\n"
            "x-content/audio-cdda=vlc.desktop;\n"
            "\n"
            "[Removed Associations]\n"
            "audio/mpeg=totem.desktop;\n"
            "x-content/audio-cdda=kvcdplay-audiocd.desktop;\n"
            "[X-My Own Group]\n"
            "anything = goes here\n");
}

// A mimeapps.list kept behind a link (dotfiles in a repository) is changed where it is.
TEST(ShellIntegrationTest, LinkedMimeAppsListStaysALink) {
  ShellFixture f;
  const fs::path real = f.dir / "dotfiles/mimeapps.list";
  fs::create_directories(real.parent_path());
  test::WriteFile(real, "[Default Applications]\ntext/html=firefox-esr.desktop;\n");
  // The config folder must exist before a link can be made inside it.
  fs::create_directories(f.places.configHome);
  fs::create_symlink(real, f.places.MimeAppsList());
  ASSERT_TRUE(f.shell.MakeDefaultCdPlayer().ok);
  // The write went through the link to its target; the link was not replaced by a new file.
  EXPECT_TRUE(fs::is_symlink(f.places.MimeAppsList()));
  // The new default is appended to the end of the existing Default Applications group in the
  // linked-to file.
  EXPECT_EQ(test::ReadFile(real),
            "[Default Applications]\ntext/html=firefox-esr.desktop;\nx-content/audio-cdda=kvcdplay-audiocd.desktop;\n");
  EXPECT_TRUE(f.shell.IsDefaultCdPlayer());
}

// A write that fails is reported as the failure it is, never with the success message.
TEST(ShellIntegrationTest, FailedWritesAreNotReportedAsDone) {
  {
    SCOPED_TRACE("registry");
    ShellFixture f;
    // From here on every store of the hives fails.
    f.storage->SetFailWrites(true);
    // The file type's registry part can't be stored either, so Ensure reports false.
    EXPECT_FALSE(f.shell.EnsureDatabaseFileType());
    const ShellChangeResult made = f.shell.MakeDefaultCdPlayer();
    EXPECT_FALSE(made.ok);
    // A failure has no string id of its own (0), only the composed text naming what could not be
    // written.
    EXPECT_EQ(made.stringId, 0);
    EXPECT_EQ(made.text,
              "Corvane KV-CDPlayer could not be made the default CD player: the registry (HKEY_CLASSES_ROOT) could "
              "not be written.");
    // The next start reads the hives as stored: neither is in place, so the notice comes again.
    platform::Registry nextStart(f.storage);
    // This second shell only reads here, so it gets no tool runner.
    ShellIntegration next(nextStart, f.program, f.places, nullptr);
    EXPECT_FALSE(next.IsDefaultCdPlayer());
    EXPECT_FALSE(next.IsFileTypeRegistered(DatabaseFileType()));
    // Restore fails in the same way, and its message names the registry.
    const ShellChangeResult restored = f.shell.RestoreSystemCdPlayer();
    EXPECT_FALSE(restored.ok);
    EXPECT_EQ(restored.stringId, 0);
    EXPECT_EQ(restored.text,
              "The system CD player could not be restored as the default CD player: the registry "
              "(HKEY_CLASSES_ROOT) could not be written.");
  }
  {
    SCOPED_TRACE("mimeapps.list that can't be read");
    ShellFixture f;
    // A folder sits where the file should be, with a file inside it.
    fs::create_directories(f.places.MimeAppsList());  // a folder where the file should be
    test::WriteFile(fs::path(f.places.MimeAppsList()) / "keep", "x");
    const ShellChangeResult made = f.shell.MakeDefaultCdPlayer();
    EXPECT_FALSE(made.ok);
    EXPECT_EQ(made.text, "Corvane KV-CDPlayer could not be made the default CD player: " + f.places.MimeAppsList() +
                             " could not be written.");
    // The file inside is untouched, so Make did not clear the folder out of its way.
    EXPECT_EQ(test::ReadFile(fs::path(f.places.MimeAppsList()) / "keep"), "x");
    EXPECT_FALSE(f.shell.IsDefaultCdPlayer());
    // Restore fails on the same path.
    EXPECT_FALSE(f.shell.RestoreSystemCdPlayer().ok);
  }
  {
    SCOPED_TRACE("applications folder that can't be made");
    ShellFixture f;
    fs::create_directories(f.places.dataHome);
    // A plain file at the applications folder's path means no entry can be written beneath it.
    test::WriteFile(f.places.ApplicationsFolder(), "a file, not a folder");
    const ShellChangeResult made = f.shell.MakeDefaultCdPlayer();
    EXPECT_FALSE(made.ok);
    // The message names the entry file, whose path begins with the blocked folder.
    EXPECT_EQ(made.text, "Corvane KV-CDPlayer could not be made the default CD player: " + f.CdEntryPath() +
                             " could not be written.");
    EXPECT_FALSE(f.shell.IsDefaultCdPlayer());
  }
}

TEST(ShellIntegrationTest, DatabaseFileTypeIsRegisteredOnce) {
  ShellFixture f;
  const std::string& p = f.program;
  const ShellFileType dbd = DatabaseFileType();
  EXPECT_FALSE(f.shell.IsFileTypeRegistered(dbd));

  EXPECT_TRUE(f.shell.EnsureDatabaseFileType());
  EXPECT_TRUE(f.shell.IsFileTypeRegistered(dbd));
  // The extension maps to a class whose unnamed value is the type's display name.
  EXPECT_EQ(f.Value(".dbd"), "dbdfile");
  EXPECT_EQ(f.Value("dbdfile"), "Corvane KV-CDPlayer Database");
  // Unlike the play command, the open command quotes the program path.
  EXPECT_EQ(f.Value("dbdfile\\shell\\open\\command"), "\"" + p + "\" %1");
  // The database type uses icon index 2; the CD track uses 1.
  EXPECT_EQ(f.Value("dbdfile\\DefaultIcon"), p + ",2");
  // The package matches the type both by its glob and by a string at offset 0, so a renamed file
  // is still recognised.
  EXPECT_EQ(test::ReadFile(f.PackagePath()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-kvcd-database\">\n"
            "    <comment>Corvane KV-CDPlayer Database</comment>\n"
            "    <generic-icon name=\"kvcdplay\"/>\n"
            "    <glob pattern=\"*.dbd\"/>\n"
            "    <magic priority=\"60\">\n"
            "      <match type=\"string\" offset=\"0\" value=\"Corvane KV-CDPlayer 2.0 database\"/>\n"
            "    </magic>\n"
            "  </mime-type>\n"
            "</mime-info>\n");
  // Exec passes %f here (a local file), against %u in the CD entry.
  EXPECT_EQ(test::ReadFile(f.DbdEntryPath()),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Corvane KV-CDPlayer\n"
            "Comment=Corvane KV-CDPlayer Database\nExec=\"" + p + "\" %f\nTryExec=" + p +
                "\nIcon=kvcdplay\nNoDisplay=true\nTerminal=false\nMimeType=application/x-kvcd-database;\n");
  EXPECT_EQ(test::ReadFile(f.places.MimeAppsList()),
            "[Default Applications]\napplication/x-kvcd-database=kvcdplay-dbdfile.desktop;\n");
  // A first registration rebuilds the MIME database first and then the desktop database.
  EXPECT_EQ(f.toolCalls, (ToolCalls{{"update-mime-database", f.places.MimeFolder()},
                                    {"update-desktop-database", "-q", f.places.ApplicationsFolder()}}));
  // Not the default CD player for all that.
  EXPECT_FALSE(f.shell.IsDefaultCdPlayer());

  // Registered: the next start changes nothing and tells the desktop nothing.
  f.toolCalls.clear();
  // Snapshot of the store count, so the next call can be shown to write nothing at all.
  const int stores = f.storage->StoreCount();
  EXPECT_TRUE(f.shell.EnsureDatabaseFileType());
  EXPECT_TRUE(f.toolCalls.empty());
  EXPECT_EQ(f.storage->StoreCount(), stores);

  // A value in another letter case still counts.
  f.SetValue("dbdfile\\DefaultIcon", p.substr(0, p.size() - 8) + "KVCDPLAY,2");
  EXPECT_TRUE(f.shell.IsFileTypeRegistered(dbd));

  // A lost package is written again, and only the MIME database is rebuilt.
  fs::remove(f.PackagePath());
  EXPECT_FALSE(f.shell.IsFileTypeRegistered(dbd));
  EXPECT_TRUE(f.shell.EnsureDatabaseFileType());
  EXPECT_TRUE(f.shell.IsFileTypeRegistered(dbd));
  // The entry is still right, so the desktop database is not rebuilt this time.
  EXPECT_EQ(f.toolCalls, (ToolCalls{{"update-mime-database", f.places.MimeFolder()}}));
}

// Each part of the file type counts; Ensure mends whichever is off.
TEST(ShellIntegrationTest, EachPartOfTheFileTypeCounts) {
  struct Case {
    const char* what;
    std::function<void(ShellFixture&)> spoil;
  };
  // Unlike letter case, a missing quote or a different icon index makes the type unregistered.
  const Case cases[] = {
      {"extension of another type", [](ShellFixture& f) { f.SetValue(".dbd", "otherfile"); }},
      {"open command without quotes",
       [](ShellFixture& f) { f.SetValue("dbdfile\\shell\\open\\command", f.program + " %1"); }},
      {"icon of another index", [](ShellFixture& f) { f.SetValue("dbdfile\\DefaultIcon", f.program + ",1"); }},
      {"package of another glob",
       [](ShellFixture& f) {
         std::string text = test::ReadFile(f.PackagePath());
         // Swaps the 5 characters of "*.dbd" for "*.dbx" and keeps the rest of the package.
         text.replace(text.find("*.dbd"), 5, "*.dbx");
         test::WriteFile(f.PackagePath(), text);
       }},
      {"entry starting another program",
       [](ShellFixture& f) {
         std::string text = test::ReadFile(f.DbdEntryPath());
         // Replaces the first occurrence, on the Exec line, so only the started program changes.
         text.replace(text.find(f.program), f.program.size(), "/usr/bin/other");
         test::WriteFile(f.DbdEntryPath(), text);
       }},
      {"another default",
       [](ShellFixture& f) {
         // Overwrites the whole file, leaving another application as the only default.
         test::WriteFile(f.places.MimeAppsList(), "[Default Applications]\napplication/x-kvcd-database=other.desktop;\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture f;
    ASSERT_TRUE(f.shell.EnsureDatabaseFileType());
    c.spoil(f);
    // The single spoil must make the check false, and Ensure must put it right.
    EXPECT_FALSE(f.shell.IsFileTypeRegistered(DatabaseFileType()));
    EXPECT_TRUE(f.shell.EnsureDatabaseFileType());
    EXPECT_TRUE(f.shell.IsFileTypeRegistered(DatabaseFileType()));
  }
}

// What the user is told: the change's own string when it worked, what failed when it did not.
TEST(ShellIntegrationTest, ChangesAreReportedToTheUser) {
  using Kind = test::FakePrompter::Kind;
  ShellFixture f;
  test::FakePrompter prompter;
  // A success is shown as information carrying the result's own text.
  ReportShellChange(f.shell.MakeDefaultCdPlayer(), prompter);
  ReportShellChange(f.shell.RestoreSystemCdPlayer(), prompter);
  EXPECT_EQ(prompter.Texts(Kind::Inform),
            (std::vector<std::string>{"Corvane KV-CDPlayer is now the default CD player!",
                                      "The system's own CD player has been restored as the default CD player!"}));
  // The prompter sees exactly the two calls, with the ids taken from the two results (37, then
  // 35).
  ASSERT_EQ(prompter.Calls().size(), 2u);
  EXPECT_EQ(prompter.Calls()[0].id, 37);
  EXPECT_EQ(prompter.Calls()[1].id, 35);

  // The desktop's entries can't be written: an error names the place.
  fs::remove_all(f.places.ApplicationsFolder());
  // The folder is removed first so that a plain file can take its path, which makes writing the
  // entry fail.
  test::WriteFile(f.places.ApplicationsFolder(), "a file where the folder should be");
  ReportShellChange(f.shell.MakeDefaultCdPlayer(), prompter);
  // Only the failed Make produces an error; the two successes above were information.
  const std::vector<std::string> errors = prompter.Texts(Kind::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("could not be made the default CD player"), std::string::npos) << errors[0];
  // The error names the entry file, whose path contains the folder's.
  EXPECT_NE(errors[0].find(f.places.ApplicationsFolder()), std::string::npos) << errors[0];
}

// The entries and the package the player writes for the user say what the installed ones say: the
// user's copies shadow the installed ones, so anything missing here (the icon, the type's magic)
// would be missing on the desktop.
TEST(ShellIntegrationTest, WhatTheUserGetsIsWhatIsInstalled) {
  ShellFixture f;
  ASSERT_TRUE(f.shell.MakeDefaultCdPlayer().ok);
  ASSERT_TRUE(f.shell.EnsureDatabaseFileType());
  // The files installed with the package are kept in the source tree under this folder.
  const fs::path data = test::SourceDir() / "player/desktop/data";
  // The installed entries start the program by its name, found on the path.
  auto byName = [&f](std::string text) {
    // The quoted path is replaced first, so that `"path"` becomes a bare kvcdplay. Replacing the
    // bare path first would leave the quotes around the name.
    for (const std::string& from : {"\"" + f.program + "\"", f.program}) {
      // The search resumes at the replaced spot. The name put there starts with neither '"' nor
      // '/', so it can't match again and the loop ends.
      for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), "kvcdplay");
    }
    return text;
  };
  EXPECT_EQ(byName(test::ReadFile(f.CdEntryPath())), test::ReadFile(data / "kvcdplay-audiocd.desktop"));
  EXPECT_EQ(byName(test::ReadFile(f.DbdEntryPath())), test::ReadFile(data / "kvcdplay-dbdfile.desktop"));
  // The package names no program path, so it is compared byte for byte with no replacement.
  EXPECT_EQ(test::ReadFile(f.PackagePath()), test::ReadFile(data / "kvcdplay.xml"));
}

// The package the player writes, given to the desktop's own tools: a database file made by the
// database code is known by its name and, renamed, by its first bytes.
TEST(ShellIntegrationTest, TheDesktopKnowsADatabaseFileByItsContent) {
  // Needs all three tools: this shell runs update-mime-database itself, and xdg-mime and gio do
  // the lookup.
  for (const char* tool : {"update-mime-database", "xdg-mime", "gio"})
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << tool << " is not installed";
  test::ScratchDir dir;
  const XdgPlaces places{dir.str() + "/data", dir.str() + "/config"};
  platform::Registry registry{std::make_shared<platform::MemoryHiveStorage>()};
  // With no tool runner given, the shell runs the tools for real.
  ShellIntegration shell(registry, dir.str() + "/kvcdplay", places);  // the real update-mime-database
  ASSERT_TRUE(shell.EnsureDatabaseFileType());
  // mime.cache exists only once the tool has built the database in the user's MIME folder.
  ASSERT_TRUE(fs::exists(places.MimeFolder() + "/mime.cache"));

  fs::create_directories(dir / "files");
  ASSERT_TRUE(db::CreateEmptyDatabase(dir / "files" / "KVCDPlay.dbd"));
  // The copy has the same bytes but no .dbd name, so only its content can identify it.
  fs::copy_file(dir / "files" / "KVCDPlay.dbd", dir / "files" / "renamed.bin");
  // Starts with "Corvane KV-CDPlayer" but not the full magic string, so it must not take the
  // database type.
  test::WriteFile(dir / "files" / "notes.txt", "Corvane KV-CDPlayer notes\n");
  auto typeOf = [&](const std::string& name) {
    // HOME and XDG_DATA_HOME point into the scratch folder, so only this package is added to the
    // system database in /usr/share. Setting XDG_CURRENT_DESKTOP=GNOME steers xdg-mime to its
    // GNOME way of asking.
    const std::string command = "env XDG_DATA_HOME='" + places.dataHome + "' XDG_DATA_DIRS=/usr/share " +
                                "XDG_CURRENT_DESKTOP=GNOME HOME='" + dir.str() + "' xdg-mime query filetype '" +
                                (dir / "files" / name).string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  };
  EXPECT_EQ(typeOf("KVCDPlay.dbd"), "application/x-kvcd-database");
  EXPECT_EQ(typeOf("renamed.bin"), "application/x-kvcd-database");
  EXPECT_EQ(typeOf("notes.txt"), "text/plain");
}

}  // namespace
}  // namespace kv::app
