// The cabinet tools and the installer programs, run as programs: cabinets made by gcab extract
// byte for byte as cabextract extracts them, with the same times; kvcd-install and kvcd-uninstall
// run headless.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>

#include "platform/desktop_entry.h"
#include "tests/install/cabinet_builder.h"
#include "tests/support/kvcd_runner.h"
#include "tests/support/test_support.h"

namespace kv::install {
namespace {

namespace fs = std::filesystem;

// Runs `command -v` through the shell with all output dropped, so the result is true only when the
// shell reported the tool found; the name is pasted in unquoted and must be a plain word.
bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command line; its exit status, its stderr in `err` when given.
int Shell(const std::string& command, std::string* err = nullptr, const fs::path& errFile = {}) {
  // The command line is passed on as it stands, so any stdout redirection the caller wrote keeps
  // working; only stderr is added here.
  std::string line = command;
  // stderr goes to `errFile` only when `err` is given, so a caller passing `err` must also pass a
  // file path, or the redirection has no target.
  if (err) line += " 2>" + errFile.string();
  const int status = std::system(line.c_str());
  // The file is read after std::system has returned, so it holds everything the command wrote to
  // stderr.
  if (err) *err = test::ReadFile(errFile);
  // std::system returns a wait status, not an exit code; a command ended by a signal yields -1
  // here, which no test's expected 0, 1 or 2 matches.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The two facts compared between two extractions; the defaulted == compares both contents and
// modification time.
struct FileFacts {
  std::string bytes;
  time_t mtime;
  bool operator==(const FileFacts&) const = default;
};

// Maps each regular file's path relative to `root` to its facts; folders and other entries are
// skipped, so an empty folder never counts.
std::map<std::string, FileFacts> Collect(const fs::path& root) {
  std::map<std::string, FileFacts> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    out[fs::relative(e.path(), root).string()] = {test::ReadFile(e.path()), st.st_mtime};
  }
  return out;
}

// Small and large, compressible and not, empty files, a subfolder, different dates.
void MakeSourceFiles(const fs::path& src, std::vector<std::string>& names) {
  // A fixed seed, so every run builds the same bytes and the same sizes.
  std::mt19937 rng(42);
  // Writes the file, sets its modification time with `touch -d` (read as local time), and records
  // the name for the gcab file list.
  auto add = [&](const std::string& name, const std::string& bytes, const char* date) {
    test::WriteFile(src / name, bytes);
    Shell("touch -d '" + std::string(date) + "' '" + (src / name).string() + "'");
    names.push_back(name);
  };
  // 150 files of 0 to 2999 bytes each; every third file (i % 3 == 0) is random bytes, the rest use
  // only the letters a to d, so both incompressible and compressible data are covered.
  for (int i = 0; i < 150; ++i) {
    std::string s(rng() % 3000, '\0');
    for (char& c : s) c = static_cast<char>(i % 3 == 0 ? rng() : 'a' + rng() % 4);
    // Odd-numbered files get one date and even-numbered files another; every date in this function
    // has an even second, which the two-second resolution of cabinet times can hold exactly.
    add("small" + std::to_string(i) + ".dat", s, i % 2 ? "2003-02-28 23:59:58" : "1999-12-31 00:00:00");
  }
  // Two empty files whose dates differ by two seconds, the smallest step a cabinet time can show.
  add("empty1", "", "2010-06-01 12:00:00");
  add("empty2", "", "2010-06-01 12:00:02");
  std::string big;
  while (big.size() < 3 * 1000 * 1000) big += "track " + std::to_string(rng() % 1000) + " of the disc\n";
  // 200000 random bytes scattered through the repeating text, so the 3 MB file still compresses
  // but not trivially, and it spans many 32 KiB cabinet data blocks.
  for (int i = 0; i < 200000; ++i) big[rng() % big.size()] = static_cast<char>(rng());
  add("big.txt", big, "2021-11-07 08:09:10");
  add("sub/inner.txt", "inside a folder", "2015-03-04 05:06:08");
  // A name with non-ASCII UTF-8 bytes, to check that both extractors write it under the same name.
  add("caf\xC3\xA9 na\xC3\xAFve.txt", "gcab flags UTF-8 names", "2016-01-02 03:04:06");
}

// Skips, rather than fails, where either outside tool is missing.
TEST(CabinetTools, GcabCabinetsExtractLikeCabextract) {
  if (!HaveTool("gcab") || !HaveTool("cabextract")) GTEST_SKIP() << "gcab or cabextract missing";
  test::ScratchDir dir;
  std::vector<std::string> names;
  MakeSourceFiles(dir / "src", names);
  std::string list;
  // The names are single-quoted, and gcab runs inside `src` (see the `cd` below), so the stored
  // names are relative, such as "sub/inner.txt".
  for (const std::string& n : names) list += " '" + n + "'";
  // Two passes: "--zip" for MSZIP compression and "" for stored data; the method also goes into
  // the file name, giving "t--zip.cab" and "t.cab".
  for (const char* method : {"--zip", ""}) {
    SCOPED_TRACE(*method ? "MSZIP" : "none");
    const fs::path cab = dir / (std::string("t") + method + ".cab");
    ASSERT_EQ(Shell("cd '" + (dir / "src").string() + "' && gcab --create " + method + " '" + cab.string() + "'" + list),
              0);
    // Both output folders are cleared so each pass compares only its own extraction.
    fs::remove_all(dir / "ours");
    fs::remove_all(dir / "theirs");
    ASSERT_EQ(Shell("cabextract -q -d '" + (dir / "theirs").string() + "' '" + cab.string() + "'"), 0);
    ASSERT_EQ(test::RunKvcd("cab extract '" + cab.string() + "' '" + (dir / "ours").string() + "'").status, 0);
    const auto ours = Collect(dir / "ours");
    const auto theirs = Collect(dir / "theirs");
    // The count check catches extra files in `ours`; the loop below catches files that `ours`
    // lacks.
    ASSERT_EQ(ours.size(), names.size());
    for (const auto& [name, facts] : theirs) {
      ASSERT_EQ(ours.count(name), 1u) << name;
      // EXPECT_TRUE on == prints only the file name on a mismatch, not megabytes of contents.
      EXPECT_TRUE(ours.at(name).bytes == facts.bytes) << name;
      EXPECT_EQ(ours.at(name).mtime, facts.mtime) << name;
    }
    // Compared with the source as well, since the two extractors could agree on wrong bytes.
    EXPECT_EQ(ours.at("big.txt").bytes, test::ReadFile(dir / "src/big.txt"));
  }
}

TEST(CabinetTools, ListingAndErrors) {
  test::ScratchDir dir;
  const fs::path data = test::SourceDir() / "tests/install/data";
  const test::KvcdRun list = test::RunKvcd("cab list '" + (data / "libarchive_test_read_format_cab_1.cab").string() + "'");
  ASSERT_EQ(list.status, 0);
  // Each listing line holds the size, the date as month/day/year, the time, the attributes in hex,
  // and the stored name with backslashes.
  EXPECT_EQ(list.out,
            "0 12/17/2010 20:42:12 0x0020 empty\n"
            "60 12/17/2010 20:42:12 0x0020 dir1\\file1\n"
            "78 12/17/2010 20:42:12 0x0020 dir2\\file2\n");
  // One cabinet from the data folder, the exit status expected, and its exact stderr.
  struct Case { const char* cab; int exit; const char* message; };
  const Case cases[] = {
      {"libarchive_test_read_format_cab_2.cab", 0, ""},
      {"libmspack_partial_shortheader.cab", 1, "kvcd: cabinet error 2: not a cabinet\n"},
      {"libmspack_partial_nodata.cab", 1, "kvcd: cabinet error 4: corrupt cabinet\n"},
      {"libmspack_mszip_lzx_qtm.cab", 1, "kvcd: cabinet error 6: compression method not supported\n"},
      {"libmspack_cve-2010-2800-mszip-infinite-loop.cab", 1, "kvcd: cabinet error 7: decompression failed\n"},
      {"cabextract_dirwalk-vulns.cab", 1,
       "kvcd: cabinet error 8: the file name \"/absolute/path\" would place the file outside the target folder\n"},
  };
  for (const Case& k : cases) {
    // Each cabinet is extracted into a folder of its own name, so no case sees files left by
    // another.
    const test::KvcdRun run = test::RunKvcd("cab extract '" + (data / k.cab).string() + "' '" + (dir / k.cab).string() + "'");
    EXPECT_EQ(run.status, k.exit) << k.cab;
    EXPECT_EQ(run.err, k.message) << k.cab;
  }
  // A missing cabinet is exit 1 with its own message; an unknown `cab` subcommand is exit 2, like
  // the usage error for an empty target below.
  const test::KvcdRun missing = test::RunKvcd("cab list /nonexistent.cab");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "kvcd: cabinet error 1: cabinet not found\n");
  EXPECT_EQ(test::RunKvcd("cab frobnicate x").status, 2);
}

// `target/sub` is a link to a folder outside the target; files stored under "sub\\" would land
// there through it, and the extraction must refuse them.
TEST(CabinetTools, ExtractionRefusesALinkedFolderInTheTarget) {
  test::ScratchDir dir;
  fs::create_directories(dir / "target");
  fs::create_directories(dir / "outside");
  // A file already outside, which must keep its contents after the refused extraction.
  test::WriteFile(dir / "outside/K.gid", "not ours");
  fs::create_directory_symlink("../outside", dir / "target/sub");
  test::CabinetBuilder b;
  const int f = b.AddFolder(1);
  b.AddFile(f, "sub\\x.txt", "escaped");
  b.AddFile(f, "sub\\K.hlp", "help");
  test::WriteFile(dir / "x.cab", b.Build());
  const test::KvcdRun run = test::RunKvcd("cab extract '" + (dir / "x.cab").string() + "' '" + (dir / "target").string() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kvcd: cabinet error 8: target file cannot be written\n");
  // Nothing outside changed and nothing new was written there, not even the first file before the
  // refusal.
  EXPECT_EQ(test::ReadFile(dir / "outside/K.gid"), "not ours");
  EXPECT_FALSE(fs::exists(dir / "outside/x.txt"));
  EXPECT_FALSE(fs::exists(dir / "outside/K.hlp"));
}

TEST(CabinetTools, ExtractionProblemsAreMessagesNotCrashes) {
  test::ScratchDir dir;
  test::CabinetBuilder b;
  const int f = b.AddFolder(0);
  b.AddFile(f, "a.txt", "a");
  test::WriteFile(dir / "a.cab", b.Build());
  // A file continued from a previous cabinet is not written: exit 1 and the reason.
  test::CabinetBuilder c;
  // Marks the cabinet as part of a set with a previous disk.
  c.SetPrevious("disk1.cab", "Disk 1");
  const int g = c.AddFolder(0);
  // The raw entry is the continued file the comment above describes; `whole.txt` beside it must
  // still be written.
  c.AddRawFile(0xFFFD, 0, 10, "continued.txt");
  c.AddFile(g, "whole.txt", "whole data");
  test::WriteFile(dir / "set.cab", c.Build());
  // A plain file, so a target folder below it cannot be created.
  test::WriteFile(dir / "plain", "a file, not a folder");
  const std::string a = (dir / "a.cab").string();
  struct Case { std::string what, args; int exit; std::string message; };
  // An empty target name is a usage error (exit 2); the other two cases are run-time failures
  // (exit 1).
  const Case cases[] = {
      {"empty target", "cab extract '" + a + "' ''", 2,
       "kvcd: cab extract: the target folder name is empty\n"},
      {"target below a file", "cab extract '" + a + "' '" + (dir / "plain/x").string() + "'", 1,
       "kvcd: cannot create the folder " + (dir / "plain/x").string() + "\n"},
      {"continued file", "cab extract '" + (dir / "set.cab").string() + "' '" + (dir / "set").string() + "'", 1,
       "kvcd: continued.txt not extracted: it begins in a previous cabinet\n"},
  };
  for (const Case& k : cases) {
    const test::KvcdRun run = test::RunKvcd(k.args);
    EXPECT_EQ(run.status, k.exit) << k.what;
    EXPECT_EQ(run.err, k.message) << k.what;
  }
  // Extraction goes on past the refused file: the whole file is written, the continued one is not.
  EXPECT_EQ(test::ReadFile(dir / "set/whole.txt"), "whole data");
  EXPECT_FALSE(fs::exists(dir / "set/continued.txt"));
}

TEST(CabinetTools, NamesSetsAndEmptyCabinetsHaveTheirOwnMessages) {
  test::ScratchDir dir;
  // Builds a cabinet with `fill`, writes it into the scratch folder, and returns its path for the
  // command lines below.
  auto cabinet = [&](const std::string& file, const std::function<void(test::CabinetBuilder&)>& fill) {
    test::CabinetBuilder b;
    fill(b);
    test::WriteFile(dir / file, b.Build());
    return (dir / file).string();
  };
  const std::string emptyName = cabinet("empty-name.cab", [](test::CabinetBuilder& b) {
    b.AddFile(b.AddFolder(0), "", "nameless");
  });
  const std::string hostile = cabinet("hostile.cab", [](test::CabinetBuilder& b) {
    b.AddFile(b.AddFolder(0), "..\\..\\evil.txt", "x");
  });
  const std::string control = cabinet("control.cab", [](test::CabinetBuilder& b) {
    // The name holds an escape sequence and a BEL byte; the messages must show them as \x1B and
    // \x07 text, so the terminal never receives the raw bytes.
    b.AddFile(b.AddFolder(0), "title\x1B]0;pwned\x07.txt", "x");
  });
  // The file's 300 bytes reach past this cabinet: the last data block is dropped and the cabinet
  // points at "disk2.cab", which is not given.
  const std::string split = cabinet("split.cab", [](test::CabinetBuilder& b) {
    b.SetNext("disk2.cab", "Disk 2");
    const int f = b.AddFolder(1, false, 100);
    b.AddFile(f, "split.bin", std::string(300, 's'));
    b.DropLastBlocks(f, 1);
  });
  // A folder with no files in it.
  const std::string none = cabinet("none.cab", [](test::CabinetBuilder& b) { b.AddFolder(0); });
  const std::string extract = "cab extract ";
  const std::string out = " '" + (dir / "out").string() + "'";
  struct Case {
    std::string what, args, message;
  };
  // Every case exits with 1; `cab list` gives the empty-name and control-character errors without
  // the "cabinet error 8:" prefix that `cab extract` uses.
  const Case cases[] = {
      {"empty name", extract + emptyName + out, "kvcd: cabinet error 8: a file in the cabinet has an empty name\n"},
      {"hostile name", extract + hostile + out,
       "kvcd: cabinet error 8: the file name \"..\\..\\evil.txt\" would place the file outside the target folder\n"},
      {"control characters", extract + control + out,
       "kvcd: cabinet error 8: the file name \"title\\x1B]0;pwned\\x07.txt\" holds control characters\n"},
      {"continued in the next cabinet", extract + split + out,
       "kvcd: cabinet error 1: the file \"split.bin\" continues in the next cabinet \"disk2.cab\", which is not "
       "read; it was not extracted\n"},
      {"no files", extract + none + out, "kvcd: cabinet error 4: the cabinet holds no files\n"},
      {"list: no files", "cab list " + none, "kvcd: cabinet error 4: the cabinet holds no files\n"},
      {"list: empty name", "cab list " + emptyName,
       "kvcd: a file in the cabinet has an empty name\n"},
      {"list: control characters", "cab list " + control,
       "kvcd: the file name \"title\\x1B]0;pwned\\x07.txt\" holds control characters\n"},
  };
  for (const Case& k : cases) {
    const test::KvcdRun run = test::RunKvcd(k.args);
    EXPECT_EQ(run.status, 1) << k.what;
    EXPECT_EQ(run.err, k.message) << k.what;
  }
  // The part of "split.bin" already written must not stay behind.
  EXPECT_FALSE(fs::exists(dir / "out/split.bin")) << "the part written is removed";
  // The listing shows every entry, with control characters escaped for the terminal.
  const test::KvcdRun listing = test::RunKvcd("cab list " + control);
  ASSERT_EQ(listing.status, 1);
  // The listing still prints the entry, escaped, even though the run exits with 1.
  EXPECT_EQ(listing.out, "1 04/12/2009 13:17:30 0x0020 title\\x1B]0;pwned\\x07.txt\n");
}

TEST(CabinetTools, KvzbPackAndUnpack) {
  test::ScratchDir dir;
  // 10003 bytes of input, highly compressible.
  test::WriteFile(dir / "in", std::string(10000, 'k') + "end");
  ASSERT_EQ(test::RunKvcd("kvzb pack " + (dir / "in").string() + " " + (dir / "p").string()).status, 0);
  // A container starts with the four bytes "KVZB".
  EXPECT_EQ(test::ReadFile(dir / "p").substr(0, 4), "KVZB");
  ASSERT_EQ(test::RunKvcd("kvzb unpack " + (dir / "p").string() + " " + (dir / "out").string()).status, 0);
  EXPECT_EQ(test::ReadFile(dir / "out"), test::ReadFile(dir / "in"));
  // The input is not a container: unpacking fails with exit 1 and leaves no output file.
  EXPECT_EQ(test::RunKvcd("kvzb unpack " + (dir / "in").string() + " " + (dir / "x").string()).status, 1);
  EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST(CabinetTools, KvzbRefusesForeignAndEndlessInputsAtOnceAndPacksPipes) {
  test::ScratchDir dir;
  // /dev/zero never ends: only its first eight bytes are read.
  test::KvcdRun run = test::RunKvcd("kvzb unpack /dev/zero " + (dir / "x").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("/dev/zero: not a KVZB container"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / "x"));
  // A container that claims 4 GiB from 20 bytes is refused from its header.
  test::WriteFile(dir / "claim", std::string("KVZB\xff\xff\xff\xff", 8) + std::string(12, 'x'));
  run = test::RunKvcd("kvzb unpack " + (dir / "claim").string() + " " + (dir / "x").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("stored length is more than its size can hold"), std::string::npos) << run.err;
  // A pipe has no size: the length is stored once all of it is read.
  // (stdin is the pipe here, so the shell runs kvcd itself)
  ASSERT_EQ(Shell("printf 'piped data' | '" + test::KvcdProgram().string() + "' kvzb pack /dev/stdin " + (dir / "p").string()),
            0);
  ASSERT_EQ(test::RunKvcd("kvzb unpack " + (dir / "p").string() + " " + (dir / "out").string()).status, 0);
  EXPECT_EQ(test::ReadFile(dir / "out"), "piped data");
  // "piped data" is 10 bytes, so bytes 4 to 7 of the container hold the length as 0a 00 00 00,
  // least significant byte first.
  EXPECT_EQ(test::ReadFile(dir / "p").substr(4, 4), std::string("\x0a\0\0\0", 4));
}

TEST(InstallerPrograms, HeadlessInstallThenUninstall) {
  const fs::path installer = test::BinaryDir() / "install/programs/kvcd-install";
  // The installer is built only where gcab is present, so its absence skips the test.
  if (!fs::exists(installer)) GTEST_SKIP() << "kvcd-install not built (gcab missing)";
  test::ScratchDir dir;
  const fs::path target = dir / "opt/Corvane/KV-CDPlayer25";
  // `--yes` makes the installer run headless; its stdout goes to a file that is shown if the
  // install fails.
  ASSERT_EQ(Shell(installer.string() + " --target '" + target.string() + "' --yes >" + (dir / "out").string()), 0)
      << test::ReadFile(dir / "out");
  EXPECT_NE(test::ReadFile(dir / "out").find("has been installed"), std::string::npos);
  // The program is the one the build put into the payload, and may run (the window test starts it).
  EXPECT_EQ(test::ReadFile(target / "kvcdplay"), test::ReadFile(test::BinaryDir() / "install/programs/payload/kvcdplay"));
  // The installed program must keep its execute permission.
  EXPECT_EQ(::access((target / "kvcdplay").c_str(), X_OK), 0);
  EXPECT_TRUE(fs::exists(target / "KVCDPlay.hlp"));
  EXPECT_EQ(test::ReadFile(target / "Sites.sav").substr(0, 8), std::string("\x01\x00\xff\xff\x04\x00\x0b\x00", 8));
  EXPECT_TRUE(fs::exists(target / "Categories.sav"));
  EXPECT_TRUE(fs::exists(target / "UnInstall.ini"));
  // The registry is kept as a text file under XDG_DATA_HOME.
  std::string hive = test::ReadFile(fs::path(std::getenv("XDG_DATA_HOME")) / "Corvane/HKEY_LOCAL_MACHINE.reg");
  // Carriage returns are removed, so the searches below can match with "\n" line ends.
  std::erase(hive, '\r');
  // The install folder is stored with a trailing slash.
  EXPECT_NE(hive.find("\"InstallDir\"=\"" + target.string() + "/\""), std::string::npos) << hive;
  // The payload files in cabinet order, then the menu entry.
  EXPECT_NE(hive.find("\"File0000\"=\"" + target.string() + "/Sites.sav\"\n"
                      "\"File0001\"=\"" + target.string() + "/kvcdplay\"\n"
                      "\"File0002\"=\"" + target.string() + "/KVCDPlay.hlp\"\n"
                      "\"File0003\"=\"" + target.string() + "/Categories.sav\"\n"
                      "\"File0004\"=\"" + target.string() + "/kvcdplay.png\"\n"
                      "\"File0005\"=\"" + std::getenv("XDG_DATA_HOME") +
                      "/applications/Corvane Software/Corvane KV-CDPlayer 2.5.desktop\"\n"),
            std::string::npos)
      << hive;
  // The menu entry shows the installed icon, a real picture.
  const std::string entry = test::ReadFile(fs::path(std::getenv("XDG_DATA_HOME")) /
                                           "applications/Corvane Software/Corvane KV-CDPlayer 2.5.desktop");
  EXPECT_NE(entry.find("\nIcon=" + target.string() + "/kvcdplay.png\n"), std::string::npos) << entry;
  // The file must start with the PNG signature, so the icon is a real picture.
  EXPECT_EQ(test::ReadFile(target / "kvcdplay.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The uninstall command carries its two arguments in quotes, which the .reg text escapes as \".
  EXPECT_NE(hive.find("\"UninstallString\"=\"" + target.string() + "/kvcd-uninstall \\\"KV-CDPlayer 2.5\\\" \\\"kvcdplay\\\"\""),
            std::string::npos)
      << hive;
  // The uninstaller finds its arguments in UnInstall.ini beside itself.
  ASSERT_EQ(Shell("'" + (target / "kvcd-uninstall").string() + "' --yes >" + (dir / "out").string()), 0)
      << test::ReadFile(dir / "out");
  // The uninstaller removed the whole install folder.
  EXPECT_FALSE(fs::exists(target));
  // The installer made opt/ and opt/Corvane/ too: empty now, they go; the folder that was there stays.
  EXPECT_FALSE(fs::exists(dir / "opt"));
  EXPECT_TRUE(fs::exists(dir.path()));
  // The registry file is read again after the uninstall; InstallDir must be gone from it.
  const std::string after = test::ReadFile(fs::path(std::getenv("XDG_DATA_HOME")) / "Corvane/HKEY_LOCAL_MACHINE.reg");
  EXPECT_EQ(after.find("InstallDir"), std::string::npos) << after;
}

// What the desktop reads: the three entries starting the installed program by its absolute path,
// the icon set, the ".dbd" MIME type (recognised for a database the program made), and all of it
// gone again after the uninstall.
TEST(InstallerPrograms, DesktopFilesFollowTheInstallation) {
  const fs::path installer = test::BinaryDir() / "install/programs/kvcd-install";
  if (!fs::exists(installer)) GTEST_SKIP() << "kvcd-install not built (gcab missing)";
  // The desktop's tools the check uses (Debian: desktop-file-utils, shared-mime-info, xdg-utils).
  for (const char* tool : {"desktop-file-validate", "update-desktop-database", "update-mime-database", "xdg-mime"})
    ASSERT_TRUE(HaveTool(tool)) << tool;
  test::ScratchDir dir;
  const fs::path data = std::getenv("XDG_DATA_HOME");
  const fs::path source = test::SourceDir() / "player/desktop";
  // Recorded before installing, so the end can check that the uninstall restored the previous
  // state of the icons folder.
  const bool hadIcons = fs::exists(data / "icons");
  // A blank and a percent sign in the target: the Exec lines must quote and escape them.
  const fs::path target = dir / "My Apps/100% KV";
  ASSERT_EQ(Shell(installer.string() + " --target '" + target.string() + "' --yes >" + (dir / "out").string()), 0)
      << test::ReadFile(dir / "out");
  const std::string program = (target / "kvcdplay").string();
  struct Entry { const char* name; std::vector<std::string> args; const char* mimeType; };
  // For each desktop file, the argv expected once its Exec line is unescaped and split; the field
  // codes %u and %f stay as arguments of their own.
  const Entry entries[] = {
      {"kvcdplay.desktop", {program}, nullptr},
      {"kvcdplay-audiocd.desktop", {program, "play", "%u"}, "MimeType=x-content/audio-cdda;"},
      {"kvcdplay-dbdfile.desktop", {program, "%f"}, "MimeType=application/x-kvcd-database;"},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    const fs::path path = data / "applications" / e.name;
    const std::string text = test::ReadFile(path);
    ASSERT_FALSE(text.empty());
    std::string err;
    EXPECT_EQ(Shell("desktop-file-validate '" + path.string() + "' >" + (dir / "v").string(), &err, dir / "e"), 0)
        << test::ReadFile(dir / "v") << err;
    // The validator's stdout and stderr together must be empty, with no warning or hint.
    EXPECT_EQ(test::ReadFile(dir / "v") + err, "");  // not even a hint
    const std::size_t exec = text.find("\nExec=");
    ASSERT_NE(exec, std::string::npos);
    // `exec + 6` skips the six characters of "\nExec="; the value runs up to the next newline.
    const std::string line = text.substr(exec + 6, text.find('\n', exec + 1) - exec - 6);
    EXPECT_EQ(platform::SplitDesktopExec(platform::UnescapeDesktopEntryValue(line)), e.args) << line;
    EXPECT_NE(text.find("\nTryExec=" + program + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=kvcdplay\n"), std::string::npos) << text;
    if (e.mimeType) {
      EXPECT_NE(text.find(std::string("\n") + e.mimeType + "\n"), std::string::npos) << text;
    }
    // The menu lists the player once: through the installation's shortcut.
    EXPECT_NE(text.find("\nNoDisplay=true\n"), std::string::npos) << text;
  }
  // The MIME package is copied from the source tree unchanged.
  EXPECT_EQ(test::ReadFile(data / "mime/packages/kvcdplay.xml"), test::ReadFile(source / "data/kvcdplay.xml"));
  std::vector<fs::path> icons = {data / "icons/hicolor/scalable/apps/kvcdplay.svg"};
  EXPECT_EQ(test::ReadFile(icons[0]), test::ReadFile(source / "icons/scalable/kvcdplay.svg"));
  // Eight PNG sizes plus the scalable SVG: nine icon files in all, each identical to its source.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    icons.push_back(data / "icons/hicolor" / folder / "apps/kvcdplay.png");
    EXPECT_EQ(test::ReadFile(icons.back()), test::ReadFile(source / "icons" / folder / "kvcdplay.png")) << folder;
  }
  // Every one of them is in the registry file list, after the payload and the menu shortcut.
  std::string hive = test::ReadFile(data / "Corvane/HKEY_LOCAL_MACHINE.reg");
  std::erase(hive, '\r');
  // File0006 follows File0000 to File0005, the payload and the menu shortcut.
  EXPECT_NE(hive.find("\"File0006\"=\"" + (data / "applications/kvcdplay.desktop").string() + "\"\n"), std::string::npos)
      << hive;
  // Each icon path must appear as a value in the registry file list.
  for (const fs::path& icon : icons) EXPECT_NE(hive.find("=\"" + icon.string() + "\"\n"), std::string::npos) << icon;

  // A database made by the program itself, with and without its extension (the header is the magic).
  const fs::path dbFolder = dir / "db";
  ASSERT_EQ(test::RunKvcd("--data-dir '" + dbFolder.string() + "' db create").status, 0);
  const fs::path database = dbFolder / "KVCDPlay.dbd";
  ASSERT_TRUE(fs::exists(database));
  // A copy without the extension, so the type must be found from the file's header rather than its
  // name.
  fs::copy_file(database, dir / "no-extension");
  auto fileType = [&](const fs::path& file) {
    // XDG_DATA_DIRS is narrowed to /usr/share; the answer goes to a file, which the lambda reads
    // back.
    Shell("XDG_DATA_DIRS=/usr/share xdg-mime query filetype '" + file.string() + "' >" + (dir / "type").string());
    std::string type = test::ReadFile(dir / "type");
    // The trailing newline is dropped so the type compares as a bare string.
    if (!type.empty() && type.back() == '\n') type.pop_back();
    return type;
  };
  EXPECT_EQ(fileType(database), "application/x-kvcd-database");
  EXPECT_EQ(fileType(dir / "no-extension"), "application/x-kvcd-database");
  // The desktop database has tied the database type to the .dbd desktop entry.
  EXPECT_NE(test::ReadFile(data / "applications/mimeinfo.cache").find("kvcdplay-dbdfile.desktop"), std::string::npos);

  ASSERT_EQ(Shell("'" + (target / "kvcd-uninstall").string() + "' --yes >" + (dir / "out").string()), 0)
      << test::ReadFile(dir / "out");
  // No file left anywhere under the data folder has "kvcdplay" in its name.
  for (const auto& e : fs::recursive_directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find("kvcdplay"), std::string::npos) << e.path();
  // The desktop's caches forget them too.
  EXPECT_NE(fileType(database), "application/x-kvcd-database");
  EXPECT_EQ(test::ReadFile(data / "applications/mimeinfo.cache").find("kvcdplay"), std::string::npos);
  // The icon folders the installation made go with it; the desktop's own folders stay.
  EXPECT_EQ(fs::exists(data / "icons"), hadIcons);
  EXPECT_TRUE(fs::exists(data / "applications"));
}

// An existing file as the target: the installer must exit with 1 and report that it could not
// create the folder.
TEST(InstallerPrograms, InstallIntoAFileFails) {
  const fs::path installer = test::BinaryDir() / "install/programs/kvcd-install";
  if (!fs::exists(installer)) GTEST_SKIP() << "kvcd-install not built (gcab missing)";
  test::ScratchDir dir;
  test::WriteFile(dir / "file", "x");
  std::string err;
  EXPECT_EQ(Shell(installer.string() + " --target '" + (dir / "file").string() + "' --yes >/dev/null", &err, dir / "err"),
            1);
  EXPECT_NE(err.find("Unable to create the target directory:"), std::string::npos) << err;
}

}  // namespace
}  // namespace kv::install
