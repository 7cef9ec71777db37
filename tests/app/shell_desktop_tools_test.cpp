// What we write, as the desktop's own tools read it: desktop-file-validate for the entries,
// update-mime-database for the package, GIO for the default handlers and a file's type. Each case
// skips when its tool is not installed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "player/app/shell_integration.h"
#include "platform/registry_memory.h"
#include "tests/support/test_support.h"

namespace kv::app {
namespace {

namespace fs = std::filesystem;

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Output {
  int status = -1;
  std::string text;
};

Output RunCommand(const std::string& command) {
  Output out;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
  const int status = ::pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// A player in a folder whose name needs every kind of quoting, registered with the real tools.
struct DesktopFixture {
  explicit DesktopFixture(const std::string& folder = "My \"Best\" $Player `x` back\\slash 100%")
      : places{dir.str() + "/data", dir.str() + "/config"},
        program(dir.str() + "/" + folder + "/kvcdplay"),
        shell(registry, program, places) {
    fs::create_directories(fs::path(program).parent_path());
    test::WriteFile(program, "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    fs::create_directories(dir / "system");
  }
  // `command` run with our XDG folders only (no system-wide associations to interfere).
  Output Gio(const std::string& args) {
    return RunCommand("env XDG_DATA_HOME=" + Quoted(places.dataHome) + " XDG_CONFIG_HOME=" + Quoted(places.configHome) +
               " XDG_DATA_DIRS=" + Quoted((dir / "system").string()) + " XDG_CONFIG_DIRS=" +
               Quoted((dir / "system").string()) + " gio " + args);
  }
  // The default application GIO reports for `mimeType` ("" when none).
  std::string GioDefault(const std::string& mimeType) {
    const Output out = Gio("mime " + mimeType);
    const std::string marker = "Default application for ";
    const std::size_t at = out.text.find(marker);
    if (at == std::string::npos) return "";
    const std::size_t colon = out.text.find(": ", at);
    const std::size_t end = out.text.find('\n', colon);
    return out.text.substr(colon + 2, end - colon - 2);
  }

  test::ScratchDir dir;
  platform::Registry registry{std::make_shared<platform::MemoryHiveStorage>()};
  XdgPlaces places;
  std::string program;
  ShellIntegration shell;
};

TEST(ShellDesktopToolsTest, EntriesAreValid) {
  if (!HaveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
  DesktopFixture f;
  ASSERT_TRUE(f.shell.MakeDefaultCdPlayer().ok);
  ASSERT_TRUE(f.shell.EnsureDatabaseFileType());
  for (const char* id : {"kvcdplay-audiocd.desktop", "kvcdplay-dbdfile.desktop"}) {
    const Output out = RunCommand("desktop-file-validate " + Quoted(f.places.ApplicationsFolder() + "/" + id));
    EXPECT_EQ(out.status, 0) << id << "\n" << out.text;
    EXPECT_EQ(out.text, "") << id;
  }
}

TEST(ShellDesktopToolsTest, MimeDatabaseKnowsTheDatabaseFiles) {
  if (!HaveTool("update-mime-database")) GTEST_SKIP() << "update-mime-database is not installed";
  DesktopFixture f;
  ASSERT_TRUE(f.shell.EnsureDatabaseFileType());
  const std::string globs = test::ReadFile(f.places.MimeFolder() + "/globs2");
  EXPECT_NE(globs.find(":application/x-kvcd-database:*.dbd\n"), std::string::npos) << globs;
  if (!HaveTool("gio")) GTEST_SKIP() << "gio is not installed";
  for (const char* name : {"Mine.dbd", "OLD.DBD"}) {
    const std::string file = (f.dir / name).string();
    test::WriteFile(file, std::string("\x01\x02not text\x00\xff", 12));
    EXPECT_NE(f.Gio("info -a standard::content-type " + Quoted(file)).text.find("application/x-kvcd-database"),
              std::string::npos)
        << name;
  }
}

TEST(ShellDesktopToolsTest, GioSeesTheDefaults) {
  if (!HaveTool("gio")) GTEST_SKIP() << "gio is not installed";
  // No '%' here: GLib looks for the program of an Exec line before reading "%%" as '%', so it
  // ignores an entry whose program path holds one (the entry itself is valid, see above).
  DesktopFixture f("My \"Best\" $Player `x` back\\slash");
  EXPECT_EQ(f.GioDefault("x-content/audio-cdda"), "");
  ASSERT_TRUE(f.shell.MakeDefaultCdPlayer().ok);
  ASSERT_TRUE(f.shell.EnsureDatabaseFileType());
  EXPECT_EQ(f.GioDefault("x-content/audio-cdda"), "kvcdplay-audiocd.desktop");
  EXPECT_EQ(f.GioDefault("application/x-kvcd-database"), "kvcdplay-dbdfile.desktop");
  ASSERT_TRUE(f.shell.RestoreSystemCdPlayer().ok);
  EXPECT_NE(f.GioDefault("x-content/audio-cdda"), "kvcdplay-audiocd.desktop");
  EXPECT_EQ(f.GioDefault("application/x-kvcd-database"), "kvcdplay-dbdfile.desktop");
}

}  // namespace
}  // namespace kv::app
