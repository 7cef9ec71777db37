/*
 * Tests the cabinet extraction handler by building cabinets in memory, reading them through a
 * memory file system with CabinetReader::Copy, and checking what lands in a scratch target folder.
 * RecordingObserver stands in for the installer's user interface: it records every callback and
 * answers file-error questions from a queue. Extract wraps one run and returns 0 on success or the
 * reader's error code. The cases cover file times, modes and folders, the stale help index,
 * answers to a file that can't be written, removal of partly written files, names and links that
 * would reach outside the target, and restoring a replaced file when the new one can't be made.
 */
#include "install/file_extraction.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>

#include "install/payload_jobs.h"
#include "platform/datetime.h"
#include "tests/install/cabinet_builder.h"
#include "tests/support/test_support.h"

namespace kv::install {
namespace {

namespace fs = std::filesystem;

// Keeps every callback for the test to inspect and answers OnFileError from the front of answers,
// one answer per question, returning Fail once the queue is empty.
class RecordingObserver : public ExtractionObserver {
 public:
  std::vector<std::string> created, folders, errors;
  std::vector<FileErrorChoice> answers;  // default: Fail
  // Sum of every BytesDone report, compared against the total size of the files written.
  std::uint64_t bytes = 0;
  // Returned by every AbortRequested query, so setting it before the run stops extraction before
  // the first file.
  bool abort = false;
  std::string lastFolder, lastName;
  bool AbortRequested() override { return abort; }
  void FileStarting(const std::string& folder, const std::string& name) override {
    lastFolder = folder;
    lastName = name;
  }
  void FolderCreated(const std::string& f) override { folders.push_back(f); }
  void FileCreated(const std::string& p) override { created.push_back(p); }
  void BytesDone(std::uint64_t n) override { bytes += n; }
  // When true, extraction is asked to move an existing file aside instead of overwriting it; each
  // aside name is kept in keptAside.
  bool keepReplaced = false;
  std::vector<std::string> keptAside;
  bool KeepReplacedFiles() override { return keepReplaced; }
  void FileSetAside(const std::string&, const std::string& aside) override { keptAside.push_back(aside); }
  FileErrorChoice OnFileError(const std::string& p) override {
    errors.push_back(p);
    if (answers.empty()) return FileErrorChoice::Fail;
    FileErrorChoice c = answers.front();
    answers.erase(answers.begin());
    return c;
  }
};

// Opens x.cab from a memory file system over cab's bytes; names listed in executables are written
// with execute permission.
int Extract(const std::string& cab, const std::string& target, RecordingObserver& observer,
            std::set<std::string> executables = {}) {
  MemoryCabinetFileSystem fs(std::span(reinterpret_cast<const std::uint8_t*>(cab.data()), cab.size()));
  CabinetReader reader(fs);
  FileExtractionHandler handler(target, observer, std::move(executables));
  return reader.Copy("x.cab", "", handler) ? 0 : reader.error().code;
}

TEST(FileExtraction, WritesFilesWithTimesAttributesAndFolders) {
  test::ScratchDir dir;
  const std::string target = dir.str() + "/";
  const platform::DosDateTime when = platform::PackDosDateTime({2001, 7, 14, 21, 5, 44});
  test::CabinetBuilder b;
  const int f = b.AddFolder(1);
  // Backslashes in a cabinet name become folders, so sub and then sub/deeper are reported as
  // created, outermost first.
  b.AddFile(f, "sub\\deeper\\a.txt", "alpha", 0x20, when.date, when.time);
  // Attribute bit 0x01 marks the file read-only.
  b.AddFile(f, "ro.txt", "read only", 0x01 | 0x20);
  b.AddFile(f, "prog", "#!/bin/sh\n");
  // Both date and time are zero here.
  b.AddFile(f, "nodate.txt", "z", 0x20, 0, 0);
  RecordingObserver obs;
  ASSERT_EQ(Extract(b.Build(), target, obs, {"prog"}), 0);
  EXPECT_EQ(test::ReadFile(dir / "sub/deeper/a.txt"), "alpha");
  EXPECT_EQ(obs.folders, (std::vector<std::string>{dir.str() + "/sub", dir.str() + "/sub/deeper"}));
  EXPECT_EQ(obs.created.size(), 4u);
  // The four contents are 5, 9, 10 and 1 bytes long: "alpha", "read only", "#!/bin/sh\n" and "z".
  EXPECT_EQ(obs.bytes, 5u + 9u + 10u + 1u);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "sub/deeper/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, platform::TimeFromDosDateTime(when));
  ASSERT_EQ(::stat((dir / "ro.txt").c_str(), &st), 0);
  // The read-only attribute clears every write bit, not just the owner's.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(::stat((dir / "prog").c_str(), &st), 0);
  // Only prog is named as executable, so only it gets the owner execute bit, and a.txt gets none.
  EXPECT_NE(st.st_mode & 0100, 0u);
  ASSERT_EQ(::stat((dir / "sub/deeper/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
  // A zero date names no moment: the file keeps the time it was written.
  ASSERT_EQ(::stat((dir / "nodate.txt").c_str(), &st), 0);
  // Any time within the last hour counts as "now".
  EXPECT_GT(st.st_mtime, std::time(nullptr) - 3600);
  // The last FileStarting call gets the target folder without its trailing slash, plus the bare
  // name.
  EXPECT_EQ(obs.lastFolder, dir.str());
  EXPECT_EQ(obs.lastName, "nodate.txt");
}

// Writing KVCDPlay.HLP deletes the matching lower-case .gid index even though it is read-only,
// while the upper-case .GID file is left alone.
TEST(FileExtraction, HelpFileReplacesItsStaleIndex) {
  test::ScratchDir dir;
  test::WriteFile(dir / "KVCDPlay.GID", "stale index");
  test::WriteFile(dir / "KVCDPlay.gid", "stale index");
  ::chmod((dir / "KVCDPlay.gid").c_str(), 0444);
  test::CabinetBuilder b;
  const int f = b.AddFolder(0);
  b.AddFile(f, "KVCDPlay.HLP", "help");
  RecordingObserver obs;
  ASSERT_EQ(Extract(b.Build(), dir.str() + "/", obs), 0);
  EXPECT_FALSE(fs::exists(dir / "KVCDPlay.gid"));
  EXPECT_TRUE(fs::exists(dir / "KVCDPlay.GID"));  // another name on this system
  EXPECT_EQ(test::ReadFile(dir / "KVCDPlay.HLP"), "help");
}

TEST(FileExtraction, ReadOnlyTargetAsksRetryIgnoreAbort) {
  test::CabinetBuilder b;
  const int f = b.AddFolder(0);
  b.AddFile(f, "first.txt", "1");
  b.AddFile(f, "locked.txt", "new content");
  b.AddFile(f, "last.txt", "3");
  const std::string cab = b.Build();
  using C = ExtractionObserver::FileErrorChoice;
  struct Case {
    const char* what;
    std::vector<C> answers;
    int code;
    bool lastWritten;
    std::size_t questions;
  };
  // Each case gives the answers to the locked file's error, the code Extract must return, whether
  // last.txt is still written, and how many questions are asked.
  const Case cases[] = {
      {"ignore", {C::Ignore}, 0, true, 1},
      {"retry then ignore", {C::Retry, C::Ignore}, 0, true, 2},
      {"abort", {C::Abort}, kCabUserAbort, false, 1},
      {"fail", {C::Fail}, kCabTargetFile, false, 1},
  };
  for (const Case& k : cases) {
    test::ScratchDir dir;
    // A read-only locked.txt makes writing the new content fail, so the observer is asked about
    // it.
    test::WriteFile(dir / "locked.txt", "old");
    ::chmod((dir / "locked.txt").c_str(), 0444);
    RecordingObserver obs;
    obs.answers = k.answers;
    EXPECT_EQ(Extract(cab, dir.str() + "/", obs), k.code) << k.what;
    // Whatever the answer, the old content stays and locked.txt is never reported as created.
    EXPECT_EQ(test::ReadFile(dir / "locked.txt"), "old") << k.what;
    EXPECT_EQ(fs::exists(dir / "last.txt"), k.lastWritten) << k.what;
    EXPECT_EQ(obs.errors.size(), k.questions) << k.what;
    EXPECT_EQ(std::count(obs.created.begin(), obs.created.end(), dir.str() + "/locked.txt"), 0) << k.what;
    if (k.code == 0) {
      EXPECT_EQ(obs.bytes, 1u + 11u + 1u) << k.what;  // an ignored file still counts as done
    }
  }
}

// An abort requested through AbortRequested is not an error: Copy reports success, yet no file is
// written.
TEST(FileExtraction, AbortSkipsEveryLaterFile) {
  test::ScratchDir dir;
  test::CabinetBuilder b;
  const int f = b.AddFolder(0);
  b.AddFile(f, "a", "1");
  b.AddFile(f, "b", "2");
  RecordingObserver obs;
  obs.abort = true;
  EXPECT_EQ(Extract(b.Build(), dir.str() + "/", obs), 0);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FileExtraction, FilesNotWrittenWholeAreRemoved) {
  // 250 bytes cycling through a to z.
  std::string data(250, 'd');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  // next marks the cabinet as continued in disk2.cab; dropLast removes the folder's last data
  // block, so part.bin can't be completed.
  auto build = [&](bool next, bool dropLast) {
    test::CabinetBuilder b;
    if (next) b.SetNext("disk2.cab", "Disk 2");
    const int f = b.AddFolder(0, false, 100);
    b.AddFile(f, "done.txt", "complete");
    b.AddFile(f, "sub\\part.bin", data);
    if (dropLast) b.DropLastBlocks(f, 1);
    return b.Build();
  };
  const std::string whole = build(false, false);
  struct Case {
    const char* what;
    std::string cab;
    int code;
  };
  // Cutting 30 bytes or dropping a block leaves the cabinet corrupt; a continuation whose next
  // cabinet is absent gives kCabNotFound instead.
  const Case cases[] = {
      {"data cut short", whole.substr(0, whole.size() - 30), kCabCorrupt},
      {"data blocks missing", build(false, true), kCabCorrupt},
      {"rest in the next cabinet", build(true, true), kCabNotFound},
  };
  for (const Case& k : cases) {
    test::ScratchDir dir;
    RecordingObserver observer;
    EXPECT_EQ(Extract(k.cab, dir.str() + "/", observer), k.code) << k.what;
    // done.txt was complete before the damage and stays, while the unfinished part.bin is deleted
    // and its folder sub is left behind, empty.
    EXPECT_EQ(test::ReadFile(dir / "done.txt"), "complete") << k.what;
    EXPECT_FALSE(fs::exists(dir / "sub/part.bin")) << k.what;
    EXPECT_TRUE(fs::is_empty(dir / "sub")) << k.what;
  }
}

TEST(FileExtraction, HostileNamesWriteNothingOutside) {
  // The public cabinet of absolute, "../" and backslash names: the first such name stops the copy.
  test::ScratchDir dir;
  const std::string cab = test::ReadFile(test::SourceDir() / "tests/install/data/cabextract_dirwalk-vulns.cab");
  RecordingObserver obs;
  fs::create_directories(dir / "target");
  // The whole copy fails with kCabTargetFile and nothing is written, even a file whose name would
  // have been fine.
  EXPECT_EQ(Extract(cab, (dir / "target").string() + "/", obs), kCabTargetFile);
  EXPECT_TRUE(fs::is_empty(dir / "target"));
  // The scratch folder holds only target, so nothing was written beside it either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FileExtraction, LinkedFolderInTheTargetStopsWithError8) {
  // A link below the target must not carry files outside it, through the handler alone and
  // through the installer's extraction worker.
  const std::vector<std::vector<std::string>> cases = {
      {"sub\\x.txt"}, {"sub\\new\\y.txt"}, {"fine.txt", "sub\\z.txt"}};
  for (const std::vector<std::string>& files : cases) {
    for (bool viaWorker : {false, true}) {
      const std::string what = files.back() + (viaWorker ? " (worker)" : "");
      test::ScratchDir dir;
      fs::create_directories(dir / "target");
      fs::create_directories(dir / "outside");
      fs::create_directory_symlink("../outside", dir / "target/sub");
      test::CabinetBuilder b;
      const int f = b.AddFolder(1);
      for (const std::string& name : files) b.AddFile(f, name, "data of " + name);
      b.AddFile(f, "after.txt", "never written");
      const std::string cab = b.Build();
      RecordingObserver obs;
      if (viaWorker) {
        test::WriteFile(dir / "x.cab", cab);
        ExtractJob job;
        job.cabinetPath = (dir / "x.cab").string();
        job.targetFolder = (dir / "target").string() + "/";
        // The worker reads the cabinet from disk and reports kExtractCopyFailed, keeping the
        // cabinet's own error code in job.error.
        ExtractPayload(job, obs, {});
        EXPECT_EQ(job.result.load(), kExtractCopyFailed) << what;
        EXPECT_EQ(job.error.code, kCabTargetFile) << what;
      } else {
        EXPECT_EQ(Extract(cab, (dir / "target").string() + "/", obs), kCabTargetFile) << what;
      }
      EXPECT_TRUE(fs::is_empty(dir / "outside")) << what;
      EXPECT_FALSE(fs::exists(dir / "target/after.txt")) << what;
      EXPECT_TRUE(obs.errors.empty()) << what;  // not a question: the copy just stops
      // Only the files before the linked folder are created: fine.txt in the third case, none in
      // the other two.
      EXPECT_EQ(obs.created.size(), files.size() - 1) << what;
    }
  }
}

TEST(FileExtraction, HelpIndexThatIsALinkIsRemovedNotFollowed) {
  test::ScratchDir dir;
  fs::create_directories(dir / "target");
  test::WriteFile(dir / "secret", "keep me");
  ::chmod((dir / "secret").c_str(), 0400);
  // K.gid is the index of K.hlp, and here it is a link to a read-only file outside the target.
  fs::create_symlink("../secret", dir / "target/K.gid");
  test::CabinetBuilder b;
  const int f = b.AddFolder(0);
  b.AddFile(f, "K.hlp", "help");
  RecordingObserver obs;
  ASSERT_EQ(Extract(b.Build(), (dir / "target").string() + "/", obs), 0);
  EXPECT_FALSE(fs::is_symlink(dir / "target/K.gid"));
  EXPECT_FALSE(fs::exists(dir / "target/K.gid"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "secret").c_str(), &st), 0);
  // The file behind the link keeps its 0400 mode: removing the index touched only the link.
  EXPECT_EQ(st.st_mode & 07777, 0400u);
  ::chmod((dir / "secret").c_str(), 0600);
  EXPECT_EQ(test::ReadFile(dir / "secret"), "keep me");
  EXPECT_EQ(test::ReadFile(dir / "target/K.hlp"), "help");
}

// A file system with no inode left: the old file can be renamed aside, the new one can't be made.
class FullFileSystem {
 public:
  // Mounts a 1 MiB tmpfs allowing only inodes inodes; mounting needs privilege, so mounted()
  // reports whether it worked and the destructor detaches only a mount it made.
  explicit FullFileSystem(const fs::path& where, int inodes) : where_(where) {
    fs::create_directories(where_);
    const std::string options = "size=1m,nr_inodes=" + std::to_string(inodes);
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~FullFileSystem() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path where_;
  bool mounted_ = false;
};

TEST(FileExtraction, AFileKeptAsideGoesBackWhenTheNewOneCannotBeMade) {
  test::ScratchDir dir;
  FullFileSystem full(dir / "mnt", 2);  // the root folder and the old file
  if (!full.mounted()) GTEST_SKIP() << "no permission to mount a small file system here";
  // The old file uses the last free inode, so renaming it aside works but creating the new file
  // fails.
  test::WriteFile(dir / "mnt/kvcdplay", "old program");
  test::CabinetBuilder b;
  const int f = b.AddFolder(0);
  b.AddFile(f, "kvcdplay", "new program");
  using C = ExtractionObserver::FileErrorChoice;
  // Every run first answers Retry, then one of the three ways of giving up.
  for (C answer : {C::Ignore, C::Abort, C::Fail}) {
    RecordingObserver obs;
    obs.keepReplaced = true;
    obs.answers = {C::Retry, answer};
    Extract(b.Build(), (dir / "mnt").string() + "/", obs);
    // Asked twice, and both times the old file was back in its place before the question.
    EXPECT_EQ(obs.errors.size(), 2u);
    // The old file is set aside once for each attempt, so twice in all.
    EXPECT_EQ(obs.keptAside.size(), 2u);
    EXPECT_EQ(test::ReadFile(dir / "mnt/kvcdplay"), "old program");
    std::vector<std::string> names;
    // No aside copy is left behind: kvcdplay is the only name in the folder.
    for (const auto& entry : fs::directory_iterator(dir / "mnt")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"kvcdplay"});
  }
}

}  // namespace
}  // namespace kv::install
