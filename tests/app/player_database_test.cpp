#include "player/app/player_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "player/database/damaged_tail.h"
#include "player/settings/settings_store.h"
#include "tests/app/app_fixture.h"
#include "tests/database/db_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"

namespace kv::app {
namespace {

using db::testing::SaveDisc;
using testing::MemorySettings;

struct PlayerDatabaseTest : ::testing::Test {
  std::unique_ptr<PlayerDatabase> Make(const std::filesystem::path& folder) {
    return std::make_unique<PlayerDatabase>(*session, prompter,
                                            [this](const db::PackOutcome& o) {
                                              packs.push_back(o);
                                              packThreads.push_back(std::this_thread::get_id());
                                            },
                                            folder);
  }
  std::optional<std::uint32_t> StoredCount() {
    return memory.registry.ReadDword(platform::Hive::CurrentUser, settings::ProfileKeyPath() + "\\misc",
                                     "DatabaseAppendCount");
  }
  MemorySettings memory;
  std::unique_ptr<SettingsSession> session = memory.Open();
  test::FakePrompter prompter;
  test::ScratchDir dir;
  std::vector<db::PackOutcome> packs;
  std::vector<std::thread::id> packThreads;
};

TEST_F(PlayerDatabaseTest, OpeningMakesTheFolderAndAnEmptyDatabase) {
  const auto folder = dir / "data/kv-cdplayer";
  auto reader = Make(folder);
  EXPECT_FALSE(reader->OpenForReading()) << "no database yet";
  EXPECT_FALSE(std::filesystem::exists(folder)) << "reading makes nothing";
  auto writer = Make(folder);
  ASSERT_TRUE(writer->Open());
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / db::kDatabaseFileName));
  EXPECT_TRUE(reader->OpenForReading());
  EXPECT_TRUE(prompter.Calls().empty());
}

// A save cut short by a crash leaves part of a record at the end: the next opening keeps it aside,
// tells the user, and every disc before it stays.
TEST_F(PlayerDatabaseTest, ADamagedTailIsToldThroughThePrompter) {
  {
    auto database = Make(dir.path());
    ASSERT_TRUE(database->Open());
    ASSERT_TRUE(SaveDisc(database->Database(), 0x11, 0, "First"));
    ASSERT_TRUE(SaveDisc(database->Database(), 0x22, 0, "Second"));
    ASSERT_TRUE(database->SaveIndexIfChanged());
  }
  const auto file = dir / db::kDatabaseFileName;
  const std::string whole = test::ReadFile(file);
  test::WriteFile(file, whole + whole.substr(db::kDatabaseHeaderSize, 20));  // a record begun, not ended
  auto reopened = Make(dir.path());
  ASSERT_TRUE(reopened->Open());
  EXPECT_EQ(test::ReadFile(file), whole);
  const auto side = dir / (std::string(db::kDatabaseFileName) + ".damaged");
  EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Inform), std::vector<std::string>{db::DamagedTailNotice(20, side)});
  EXPECT_EQ(reopened->Database().Index().Count(), 2u);
}

// Export and Reindex & Pack are offered only while the index names a disc; a long step (a pack's
// worker) answers at once instead of making the menu wait for it.
TEST_F(PlayerDatabaseTest, HoldsDiscsFollowsTheIndexAndNeverWaitsForALongStep) {
  auto database = Make(dir.path());
  ASSERT_TRUE(database->Open());
  EXPECT_FALSE(database->HoldsDiscs());
  ASSERT_TRUE(SaveDisc(database->Database(), 0x31, 0, "One"));
  EXPECT_TRUE(database->HoldsDiscs());
  std::promise<void> held, release;
  std::thread worker([&] {
    database->Owner().RunLong([&](db::Database& d) {
      d.FreeIndex();
      held.set_value();
      release.get_future().wait();
    });
  });
  held.get_future().wait();
  EXPECT_TRUE(database->HoldsDiscs());
  release.set_value();
  worker.join();
  EXPECT_FALSE(database->HoldsDiscs());
}

TEST_F(PlayerDatabaseTest, TheAppendCountLivesInTheSettingsAcrossRuns) {
  {
    auto database = Make(dir.path());
    ASSERT_TRUE(database->Open());
    for (int id = 1; id <= 3; ++id) ASSERT_TRUE(SaveDisc(database->Database(), id, 0, "Disc"));
  }
  EXPECT_EQ(StoredCount(), 3u) << "written at each append, without a save of the settings";
  EXPECT_EQ(memory.Open()->AppendCount().Get(), 3);
}

// The 99th append since the last pack does not pack; the 100th does, at once, and the count is 0
// again in the settings.
TEST_F(PlayerDatabaseTest, TheHundredthAppendPacks) {
  auto database = Make(dir.path());
  ASSERT_TRUE(database->Open());
  ASSERT_TRUE(SaveDisc(database->Database(), 0x10, 0, "Old title"));
  session->AppendCount().Set(98);
  ASSERT_TRUE(SaveDisc(database->Database(), 0x10, 0, "New title"));  // the 99th, superseding the first
  EXPECT_TRUE(packs.empty());
  EXPECT_EQ(StoredCount(), 99u);
  ASSERT_TRUE(SaveDisc(database->Database(), 0x20, 0, "Other"));  // the 100th
  ASSERT_EQ(packs.size(), 1u);
  EXPECT_EQ(packs[0].status, db::kPackDone);
  EXPECT_EQ(packs[0].discs, 2u) << "the superseded record went";
  EXPECT_EQ(packThreads[0], std::this_thread::get_id());
  EXPECT_EQ(StoredCount(), 0u);
  EXPECT_EQ(session->AppendCount().Get(), 0);
}

// A worker that writes (the batch query, an import) reaches the 100th append: the pack waits for the
// worker's end and then runs on the thread that ends its scope, not on the worker.
TEST_F(PlayerDatabaseTest, APackAskedForByAWorkerRunsAfterIt) {
  auto database = Make(dir.path());
  ASSERT_TRUE(database->Open());
  session->AppendCount().Set(99);
  {
    AutoPack::WorkerScope writing(database->Pack());
    std::thread worker([&] { EXPECT_TRUE(SaveDisc(database->Database(), 0x30, 0, "From the worker")); });
    worker.join();
    EXPECT_TRUE(packs.empty()) << "not while the worker's scope lasts";
    EXPECT_TRUE(database->Pack().Pending());
  }
  ASSERT_EQ(packs.size(), 1u);
  EXPECT_EQ(packThreads[0], std::this_thread::get_id());
  EXPECT_FALSE(database->Pack().Pending());
  EXPECT_EQ(StoredCount(), 0u);
}

TEST_F(PlayerDatabaseTest, ItsOwnFilesAreKnownUnderAnyName) {
  auto database = Make(dir.path());
  ASSERT_TRUE(database->Open());
  ASSERT_TRUE(database->SaveIndexIfChanged());
  std::filesystem::create_directories(dir / "sub");
  std::filesystem::create_symlink(dir / db::kDatabaseFileName, dir / "link.dbd");
  test::WriteFile(dir / "other.dbd", "");
  const struct {
    std::filesystem::path path;
    bool own;
  } cases[] = {
      {dir / db::kDatabaseFileName, true},
      {dir / db::kIndexFileName, true},
      {dir / db::kPackFileName, true},  // not there now, still the pack's
      {dir / "sub/.." / db::kDatabaseFileName, true},
      {dir / "link.dbd", true},
      {dir / "other.dbd", false},
      {dir / "sub/KVCDPlay.dbd", false},
  };
  for (const auto& c : cases) EXPECT_EQ(database->IsOwnFile(c.path), c.own) << c.path;
}

}  // namespace
}  // namespace kv::app
