#include "install/macros.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>

#include "install/file_ops.h"
#include "platform/registry.h"
#include "platform/registry_memory.h"

namespace kv::install {
namespace {

constexpr char kWindowsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

TEST(Macros, Expansion) {
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  registry.WriteText(platform::Hive::LocalMachine, kWindowsKey, "ProgramFilesDir", "C:\\Program Files");
  MacroEnvironment env(&registry);
  env.SetTargetDir("/opt/apps/");
  env.SetCopiedFile("/opt/apps/sub", "file.txt");
  struct Case { const char* text; std::string expanded; };
  const Case cases[] = {
      {"{ProgramFilesDir}\\Corvane\\KV-CDPlayer25", "C:\\Program Files\\Corvane\\KV-CDPlayer25"},
      {"{productname}", "##UNKNOWN MACRO##"},
      {"a{}b", "a##UNKNOWN MACRO##b"},
      {"x{AppName", "xCorvane KV-CDPlayer 2.5"},
      {"{ProductName} / {ExeName} / {AppCorvane}", "KV-CDPlayer 2.5 / kvcdplay / Corvane Software"},
      {"{EspaceRequis}", "2,9 Mo"},
      {"}{TargetDir}}", "}/opt/apps/}"},
      {"{Copy{Dir}", "##UNKNOWN MACRO##"},   // a "{" inside a name is part of it
      {"{CopyDir}|{CopyFile}", "/opt/apps/sub|file.txt"},
      {"{CommonFilesDir}", std::string(std::getenv("HOME")) + "/.local/share"},
      {"", ""},
  };
  for (const Case& k : cases) EXPECT_EQ(ExpandMacros(k.text, env), k.expanded) << k.text;
  // A value is not expanded again.
  env.SetTargetDir("/x/{ProductName}/");
  EXPECT_EQ(ExpandMacros("{TargetDir}", env), "/x/{ProductName}/");
}

TEST(Macros, FoldersFallBackToTheHomeFolderWithoutRegistryValues) {
  platform::Registry registry(std::make_shared<platform::MemoryHiveStorage>());
  MacroEnvironment env(&registry);
  const std::string home = std::getenv("HOME");
  EXPECT_EQ(ExpandMacros("{ProgramFilesDir}/Corvane", env), home + "/.local/opt/Corvane");
  EXPECT_EQ(MacroValue("CommonFilesDir", env), home + "/.local/share");
  EXPECT_FALSE(ReadMachineString(registry, kWindowsKey, "ProgramFilesDir"));
  registry.WriteText(platform::Hive::LocalMachine, kWindowsKey, "CommonFilesDir", "/usr/share");
  EXPECT_EQ(ReadMachineString(registry, kWindowsKey, "CommonFilesDir"), "/usr/share");
  EXPECT_EQ(MacroValue("CommonFilesDir", env), "/usr/share");
}

TEST(Macros, DriveAndFreeSpace) {
  MacroEnvironment env;
  env.SetTargetDir(std::string(std::getenv("HOME")) + "/not/made/");
  EXPECT_EQ(MacroValue("TargetDrive", env), MountPointOf(std::getenv("HOME")));
  // The mount point, checked on its own terms: a prefix of the target, and "/" or on another device than its parent.
  const std::string drive = MacroValue("TargetDrive", env);
  const std::string home = std::filesystem::absolute(std::getenv("HOME")).string();
  ASSERT_FALSE(drive.empty());
  EXPECT_EQ(home.compare(0, drive.size(), drive), 0) << drive << " " << home;
  if (drive != "/") {
    struct stat here {}, parent {};
    ASSERT_EQ(::stat(drive.c_str(), &here), 0);
    ASSERT_EQ(::stat(std::filesystem::path(drive).parent_path().c_str(), &parent), 0);
    EXPECT_NE(here.st_dev, parent.st_dev) << drive;
  }
  // The free space against statvfs read here. Other programs write to this disk meanwhile, so the
  // whole MiB shown may differ from this reading by up to 256 MiB.
  const std::string shown = MacroValue("EspaceLibre", env);
  const std::size_t comma = shown.find(',');
  ASSERT_NE(comma, std::string::npos) << shown;
  ASSERT_EQ(shown.substr(comma + 2), " Mo") << shown;
  const long long shownMiB = std::stoll(shown.substr(0, comma));
  struct statvfs st {};
  ASSERT_EQ(::statvfs(home.c_str(), &st), 0);
  const long long directMiB = static_cast<long long>((static_cast<unsigned __int128>(st.f_bavail) * st.f_frsize) >> 20);
  EXPECT_LE(std::llabs(shownMiB - directMiB), 256) << shown << " vs " << directMiB << " MiB";
}

TEST(Macros, FormatMegabytes) {
  struct Case { std::int64_t bytes; const char* text; };
  const Case cases[] = {
      {3000000, "2,9 Mo"}, {-1, "0,0 Mo"}, {0, "0,0 Mo"}, {1048576, "1,0 Mo"},
      // The decimal is the count of 100 KiB taken modulo 10, as the installer has always shown it.
      {1048575, "0,0 Mo"}, {5 * 1048576 + 512000, "5,6 Mo"}, {INT64_C(10) << 30, "10240,7 Mo"},
  };
  for (const Case& k : cases) EXPECT_EQ(FormatMegabytes(k.bytes), k.text) << k.bytes;
}

}  // namespace
}  // namespace kv::install
