/*
 * Tests the installer's file helpers: building a folder path while recording which folders it
 * made, deleting a file and then its empty parent folders as far as a predicate allows, finding
 * the free space and mount point of a folder not yet made, and two renames that never replace an
 * existing name. Each test works in its own scratch folder.
 */
#include "install/file_ops.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/test_support.h"

namespace kv::install {
namespace {

namespace fs = std::filesystem;

TEST(FileOps, CreateFolderPathRecordsOnlyWhatItMade) {
  test::ScratchDir dir;
  const std::string base = dir.str();
  std::vector<std::string> created;
  // A trailing slash is accepted, and each missing folder is recorded in creation order, outermost
  // first.
  ASSERT_TRUE(CreateFolderPath(base + "/a/b/c/", &created));
  EXPECT_TRUE(fs::is_directory(base + "/a/b/c"));
  EXPECT_EQ(created, (std::vector<std::string>{base + "/a", base + "/a/b", base + "/a/b/c"}));
  created.clear();
  // a and a/b already exist, so only d is recorded.
  ASSERT_TRUE(CreateFolderPath(base + "/a/b/d", &created));
  EXPECT_EQ(created, std::vector<std::string>{base + "/a/b/d"});

  test::WriteFile(dir / "file", "x");
  // A file in the way makes the call fail, whether it sits in the middle of the path or is the
  // last name; the empty path and the root fail too.
  EXPECT_FALSE(CreateFolderPath(base + "/file/sub"));
  EXPECT_FALSE(CreateFolderPath(base + "/file"));
  EXPECT_FALSE(CreateFolderPath(""));
  EXPECT_FALSE(CreateFolderPath("/"));

  EXPECT_TRUE(CreateParentFolders(base + "/p/q/file.txt"));
  EXPECT_TRUE(fs::is_directory(base + "/p/q"));
  // A bare name, or a file right under the root, has no parent folder to make, so both calls fail.
  EXPECT_FALSE(CreateParentFolders("file.txt"));
  EXPECT_FALSE(CreateParentFolders("/file.txt"));
}

TEST(FileOps, DeleteFileAndEmptyParentsStopsAtRefusedOrNonEmptyFolders) {
  test::ScratchDir dir;
  const std::string base = dir.str();
  test::WriteFile(dir / "keep/made/deeper/f.txt", "x");
  ::chmod((base + "/keep/made/deeper/f.txt").c_str(), 0444);  // read-only files go too
  test::WriteFile(dir / "keep/other.txt", "y");
  // Only made and made/deeper may be deleted; keep is never offered for deletion, and it also
  // holds other.txt.
  auto ours = [&](const std::string& folder) {
    return folder == base + "/keep/made" || folder == base + "/keep/made/deeper";
  };
  DeleteFileAndEmptyParents(base + "/keep/made/deeper/f.txt", ours);
  // deeper and then made are removed once each becomes empty.
  EXPECT_FALSE(fs::exists(base + "/keep/made"));
  EXPECT_TRUE(fs::exists(base + "/keep/other.txt"));

  // A folder that may go but is not empty stays, and so do its parents.
  test::WriteFile(dir / "x/y/a.txt", "a");
  test::WriteFile(dir / "x/y/b.txt", "b");
  DeleteFileAndEmptyParents(base + "/x/y/a.txt", [](const std::string&) { return true; });
  EXPECT_FALSE(fs::exists(base + "/x/y/a.txt"));
  EXPECT_TRUE(fs::exists(base + "/x/y/b.txt"));
}

TEST(FileOps, FreeSpaceAndMountPointOfAFolderNotMadeYet) {
  test::ScratchDir dir;
  const std::int64_t kb = FreeKilobytes(dir.str() + "/not/yet/there");
  EXPECT_GT(kb, 0);
  // Both paths are on the same file system; the values are compared in whole MiB so that small
  // changes in free space between the two calls don't matter.
  EXPECT_EQ(kb / 1024, FreeKilobytes(dir.str()) / 1024);  // same file system
  const std::string mount = MountPointOf(dir.str() + "/not/yet");
  ASSERT_FALSE(mount.empty());
  // The mount point must be a prefix of the folder ending at a name boundary; "/" is taken as it
  // is, since appending a slash would give "//".
  EXPECT_EQ(dir.str().rfind(mount == "/" ? "/" : mount + "/", 0), 0u) << mount;
}

// Both forms of the move that never replaces: the kernel's flag, and the link-then-unlink form that
// file systems without the flag (NFS, CIFS) get.
TEST(FileOps, RenamesWithoutReplacingAnExistingName) {
  using Rename = int (*)(int, const char*, const char*);
  const std::pair<const char*, Rename> forms[] = {{"no-replace rename", RenameWithoutReplacing},
                                                  {"link and unlink", RenameByLink}};
  for (const auto& [what, rename] : forms) {
    SCOPED_TRACE(what);
    test::ScratchDir dir;
    test::WriteFile(dir / "old", "old file");
    test::WriteFile(dir / "taken", "someone else's");
    // A folder descriptor, because both renames take their names relative to it.
    const int folder = ::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);

    errno = 0;
    // A taken destination gives EEXIST and leaves both files unchanged.
    EXPECT_EQ(rename(folder, "old", "taken"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(test::ReadFile(dir / "taken"), "someone else's");
    EXPECT_EQ(test::ReadFile(dir / "old"), "old file");

    // A missing source fails and creates nothing at the destination.
    EXPECT_EQ(rename(folder, "missing", "free"), -1);
    EXPECT_FALSE(fs::exists(dir / "free"));

    // A free destination name works, and the old name is gone afterwards.
    EXPECT_EQ(rename(folder, "old", ".old.kept"), 0);
    EXPECT_FALSE(fs::exists(dir / "old"));
    EXPECT_EQ(test::ReadFile(dir / ".old.kept"), "old file");
    ::close(folder);
  }
}

}  // namespace
}  // namespace kv::install
