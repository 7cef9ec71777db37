/*
 * Exercises the file helpers in a scratch folder. It covers whole-file atomic replacement and a
 * pending file that is built in a temporary and replaces its target only on commit. It also covers
 * unique temporary names, reads with a size limit, and the data folder chosen from the
 * environment.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/test_support.h"

namespace kv::platform {
namespace {

TEST(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  test::ScratchDir dir;
  auto target = dir / "file.txt";
  ASSERT_TRUE(WriteFileAtomically(target, "first"));
  ::chmod(target.c_str(), 0600);
  ASSERT_TRUE(WriteFileAtomically(target, "second, longer"));
  EXPECT_EQ(test::ReadFile(target), "second, longer");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "permissions of the replaced file are kept";
  int entries = 0;
  // Exactly one entry means the temporary used for the replacement did not stay behind.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(FilesTest, AtomicWriteIntoMissingFolderFailsCleanly) {
  test::ScratchDir dir;
  EXPECT_FALSE(WriteFileAtomically(dir / "no/such/folder/file", "x"));
}

TEST(FilesTest, PendingFileAppearsWholeOnlyOnCommit) {
  test::ScratchDir dir;
  const auto target = dir / "out.bin";
  test::WriteFile(target, "old");
  {
    PendingFile file(target);
    ASSERT_TRUE(file.Ok());
    ASSERT_TRUE(file.Write("0000 body", 9));
    // This overwrites the first four bytes of the earlier write, so the committed file reads "HEAD
    // body tail" and not "0000 body tail".
    ASSERT_TRUE(file.WriteAt(0, "HEAD", 4));  // a header known only at the end
    ASSERT_TRUE(file.Write(" tail", 5));
    EXPECT_EQ(test::ReadFile(target), "old") << "the target is untouched until the commit";
    EXPECT_TRUE(std::filesystem::exists(file.TempPath()));
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(test::ReadFile(target), "HEAD body tail");
  std::filesystem::path leftover;
  {
    // This one is destroyed without Commit: the target keeps the first commit's bytes and its
    // temporary is removed.
    PendingFile dropped(target);
    ASSERT_TRUE(dropped.Write("never", 5));
    leftover = dropped.TempPath();
  }
  EXPECT_EQ(test::ReadFile(target), "HEAD body tail");
  EXPECT_FALSE(std::filesystem::exists(leftover));
  // A folder that doesn't exist makes the file fail from the start, and every later Write and
  // Commit fails too.
  PendingFile nowhere(dir / "no/such/folder/file");
  EXPECT_FALSE(nowhere.Ok());
  EXPECT_FALSE(nowhere.Write("x", 1));
  EXPECT_FALSE(nowhere.Commit());
}

TEST(FilesTest, UniqueTempFilesHaveTmpPrefixAndDiffer) {
  test::ScratchDir dir;
  auto a = CreateUniqueTempFile(dir.str());
  auto b = CreateUniqueTempFile(dir.str());
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(std::filesystem::path(*a).filename().string().rfind("tmp", 0), 0u);
}

TEST(FilesTest, ReadWholeFileRespectsLimit) {
  test::ScratchDir dir;
  test::WriteFile(dir / "f", std::string(100, 'x'));
  EXPECT_EQ(ReadWholeFile(dir / "f")->size(), 100u);
  // A limit one byte under the file's 100 bytes gives no content at all rather than a shortened
  // one.
  EXPECT_FALSE(ReadWholeFile(dir / "f", 99));
  EXPECT_FALSE(ReadWholeFile(dir / "missing"));
}

TEST(FilesTest, DataFolderFollowsEnvironment) {
  test::ScratchDir dir;
  ::setenv("KVCD_DATA_DIR", dir.str().c_str(), 1);
  EXPECT_EQ(DataFolder(), dir.str() + "/");
  ::unsetenv("KVCD_DATA_DIR");
  EXPECT_EQ(DataFolder(), XdgDataHome() + "/kv-cdplayer/");
  EXPECT_TRUE(std::filesystem::is_directory(DataFolder()));
  EXPECT_TRUE(FreeBytes(dir.path()).has_value());
}

}  // namespace
}  // namespace kv::platform
