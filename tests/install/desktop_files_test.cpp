// The installer's desktop files: where they go for each kind of installation, the entries rewritten
// to start the installed program, and what registration records.
#include "install/desktop_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <span>

#include "platform/desktop_entry.h"
#include "platform/registry_memory.h"
#include "tests/support/test_support.h"

namespace kv::install {
namespace {

namespace fs = std::filesystem;

// Every case passes the same home and user data folder, so only the target and the flag choose the
// result. Without administrator rights every case here gets the user's data folder. An
// administrator gets it only when the target lies inside the home folder, and otherwise gets
// /usr/local/share.
TEST(DesktopFiles, DataFolderFollowsTheKindOfInstallation) {
  struct Case { const char* target; bool administrator; const char* expected; };
  const Case cases[] = {
      {"/home/ann/.local/opt/Corvane/KV-CDPlayer25/", false, "/home/ann/.local/share"},
      {"/home/ann/", false, "/home/ann/.local/share"},
      {"/opt/Corvane/KV-CDPlayer25/", false, "/home/ann/.local/share"},  // a user's own menu still gets them
      {"/home/ann/.local/opt/KV/", true, "/home/ann/.local/share"},       // root installing into its home
      {"/opt/Corvane/KV-CDPlayer25/", true, "/usr/local/share"},
      {"/home/anna/KV/", true, "/usr/local/share"},                        // a longer name is not inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(DesktopDataFolder(c.target, "/home/ann", c.administrator, "/home/ann/.local/share"), c.expected)
        << c.target << " " << c.administrator;
  // With an empty home no target is inside it, so an administrator gets the shared folder and /u
  // is not used.
  EXPECT_EQ(DesktopDataFolder("/opt/KV/", "", true, "/u"), "/usr/local/share");
}

TEST(DesktopFiles, EntriesStartTheInstalledProgram) {
  // Exec and TryExec name the program bare, while Name, Icon and X-Other carry the same word. A
  // second Exec names the longer kvcdplayer.
  const std::string entry =
      "[Desktop Entry]\nName=kvcdplay\nExec=kvcdplay play %u\nTryExec=kvcdplay\nIcon=kvcdplay\n"
      "X-Other=kvcdplay\nExec=kvcdplayer\n";
  struct Case { std::string program; };
  // The second path holds a blank, a percent sign, double quotes, a dollar sign and a backslash,
  // all of which desktop entry quoting must handle.
  const Case cases[] = {{"/opt/KV/kvcdplay"}, {"/home/a b/100% \"$x\" \\KV/kvcdplay"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string out = EntryForProgram(entry, c.program);
    const std::size_t exec = out.find("\nExec=");
    ASSERT_NE(exec, std::string::npos);
    // exec + 6 skips the newline and "Exec=", and the length runs up to the newline that ends the
    // line.
    const std::string line = out.substr(exec + 6, out.find('\n', exec + 1) - exec - 6);
    // Unescaping the value and splitting it as a command line must give back the whole path as one
    // word, followed by the original arguments unchanged.
    EXPECT_EQ(platform::SplitDesktopExec(platform::UnescapeDesktopEntryValue(line)),
              (std::vector<std::string>{c.program, "play", "%u"}));
    // TryExec must hold the path encoded by DesktopEntryValue, on a line of its own.
    EXPECT_NE(out.find("\nTryExec=" + platform::DesktopEntryValue(c.program) + "\n"), std::string::npos) << out;
    // Only Exec and TryExec naming the program change; a longer name is someone else's.
    EXPECT_NE(out.find("\nName=kvcdplay\n"), std::string::npos);
    EXPECT_NE(out.find("\nIcon=kvcdplay\nX-Other=kvcdplay\nExec=kvcdplayer\n"), std::string::npos) << out;
  }
  // An empty entry stays empty, and a lone Exec line with no newline still gets the quoted path
  // and a closing newline.
  EXPECT_EQ(EntryForProgram("", "/p"), "");
  EXPECT_EQ(EntryForProgram("Exec=kvcdplay", "/p"), "Exec=\"/p\"\n");
}

TEST(DesktopFiles, DataFoldersFoundByTheMenuEntry) {
  // Only paths ending in applications/kvcdplay.desktop count, and each yields the folder above
  // applications. Here the duplicate under /h counts once, and the mime file, the program and
  // kvcdplay-audiocd.desktop add nothing.
  EXPECT_EQ(DesktopDataFoldersAmong({"/t/kvcdplay", "/h/.local/share/applications/kvcdplay.desktop",
                                     "/h/.local/share/mime/packages/kvcdplay.xml",
                                     "/usr/local/share/applications/kvcdplay.desktop",
                                     "/h/.local/share/applications/kvcdplay.desktop",
                                     "/x/applications/kvcdplay-audiocd.desktop"}),
            (std::vector<std::string>{"/h/.local/share", "/usr/local/share"}));
  // An entry right under the root has no folder above applications, so it yields nothing.
  EXPECT_TRUE(DesktopDataFoldersAmong({"/applications/kvcdplay.desktop", "/t/Sites.sav"}).empty());
}

// Registration writes every desktop resource below the user's data folder, records the files after
// what is already listed and the folders it made, and leaves out a file it could not write.
TEST(DesktopFiles, RegistrationRecordsWhatItWrote) {
  test::ScratchDir dir;
  const fs::path data = dir / "share";
  // Points the user's data folder into the scratch folder, so every resource is written there.
  const test::ScopedEnvironmentVariable dataVariable("XDG_DATA_HOME", data.string());
  // A plain file named blocked makes the folder blocked impossible to create, so the XML below it
  // can't be written.
  test::WriteFile(data / "blocked", "a file where a folder should be");
  const std::string entry = "[Desktop Entry]\nExec=kvcdplay %f\n";
  const std::string picture = "not really a picture";
  auto bytes = [](const std::string& s) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  // Only DESKTOP resources are written; MAIN, of type CAB, never appears among the files.
  common::ResourceModule resources({
      {"applications/kvcdplay-dbdfile.desktop", "DESKTOP", bytes(entry)},
      {"blocked/kvcdplay.xml", "DESKTOP", bytes(picture)},
      {"icons/hicolor/16x16/apps/kvcdplay.png", "DESKTOP", bytes(picture)},
      {"MAIN", "CAB", bytes(picture)},
  });
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  MacroEnvironment macros(&registry);
  std::vector<std::string> files = {"/already/listed"}, folders;
  const std::string target = (dir / "KV").string() + "/";
  RegistrationContext ctx{registry, macros, resources, target, files, folders};
  InstallDesktopFiles(ctx);
  // The earlier entry stays first, then the written files follow in resource order, and the
  // unwritten XML is left out.
  EXPECT_EQ(files, (std::vector<std::string>{"/already/listed",
                                             (data / "applications/kvcdplay-dbdfile.desktop").string(),
                                             (data / "icons/hicolor/16x16/apps/kvcdplay.png").string()}));
  // The bare kvcdplay in Exec becomes the quoted installed path, and %f is kept.
  EXPECT_EQ(test::ReadFile(files[1]), "[Desktop Entry]\nExec=\"" + target + "kvcdplay\" %f\n");
  EXPECT_EQ(test::ReadFile(files[2]), picture);
  EXPECT_FALSE(fs::exists(data / "blocked/kvcdplay.xml"));
  // Each folder made for the icon must be recorded. Lookup by find leaves their order and any
  // other recorded folder free.
  const std::vector<std::string> made = {(data / "icons").string(), (data / "icons/hicolor").string(),
                                         (data / "icons/hicolor/16x16").string(),
                                         (data / "icons/hicolor/16x16/apps").string()};
  for (const std::string& folder : made)
    EXPECT_NE(std::find(folders.begin(), folders.end(), folder), folders.end()) << folder;
}

}  // namespace
}  // namespace kv::install
