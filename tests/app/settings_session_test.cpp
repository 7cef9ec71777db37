/*
 * Checks SettingsSession: Change notifies subscribers in the order they subscribed, and a
 * subscription ends on Reset, on a move away or when its session goes. Save writes the record to
 * the memory store, and a new session on that store loads it back. The append count is written to
 * the store as soon as it is set, and a later whole save does not overwrite it with the record's
 * older copy.
 */
#include "player/app/settings_session.h"

#include <gtest/gtest.h>

#include "player/settings/settings_store.h"
#include "tests/app/app_fixture.h"

namespace kv::app {
namespace {

using testing::MemorySettings;

// Reads a DWORD straight from the in-memory registry under the profile key, showing what is stored
// whatever the session holds.
std::optional<std::uint32_t> StoredDword(MemorySettings& m, const char* section, const char* name) {
  return m.registry.ReadDword(platform::Hive::CurrentUser, settings::ProfileKeyPath() + "\\" + section, name);
}

TEST(SettingsSession, SubscribersAreToldInOrderUntilTheirSubscriptionEnds) {
  MemorySettings m;
  auto session = m.Open();
  std::vector<std::string> told;
  auto first = session->Subscribe([&](const settings::Settings& s) { told.push_back("a" + std::to_string(s.dureeIntro)); });
  auto second = session->Subscribe([&](const settings::Settings& s) { told.push_back("b" + std::to_string(s.dureeIntro)); });
  session->Change([](settings::Settings& s) { s.dureeIntro = 7; });
  EXPECT_EQ(told, (std::vector<std::string>{"a7", "b7"}));
  EXPECT_EQ(session->Current().dureeIntro, 7);

  // After Reset only the second subscriber hears the change, so the log grows from 2 to 3 entries.
  first.Reset();
  EXPECT_FALSE(first.Active());
  session->Change([](settings::Settings& s) { s.dureeIntro = 8; });
  EXPECT_EQ(told.back(), "b8");
  EXPECT_EQ(told.size(), 3u);
  {
    // A move hands the subscription over; the moved-from one is inactive, and the moved-to one
    // ends at the close of the scope.
    auto moved = std::move(second);
    EXPECT_FALSE(second.Active());
    EXPECT_TRUE(moved.Active());
  }  // the moved-to subscription ends here
  session->Change([](settings::Settings& s) { s.dureeIntro = 9; });
  EXPECT_EQ(told.size(), 3u);
}

TEST(SettingsSession, AListenerMayEndAnotherSubscriptionWhileBeingTold) {
  MemorySettings m;
  auto session = m.Open();
  int laterCalls = 0;
  SettingsSubscription later;
  // The first listener resets the later subscription while a change is being told, so the later
  // listener is never called.
  auto first = session->Subscribe([&](const settings::Settings&) { later.Reset(); });
  later = session->Subscribe([&](const settings::Settings&) { ++laterCalls; });
  session->Change([](settings::Settings&) {});
  EXPECT_EQ(laterCalls, 0) << "ended before its turn";
}

TEST(SettingsSession, ASubscriptionMayOutliveItsSession) {
  MemorySettings m;
  SettingsSubscription kept;
  {
    auto session = m.Open();
    kept = session->Subscribe([](const settings::Settings&) {});
    EXPECT_TRUE(kept.Active());
  }
  // Destroying the session ends the subscription, and Reset on it is still allowed afterwards.
  EXPECT_FALSE(kept.Active());
  kept.Reset();
}

TEST(SettingsSession, SavedChangesAreWhatTheNextRunLoads) {
  MemorySettings m;
  {
    auto session = m.Open();
    EXPECT_EQ(session->Current().cdromUsed, 0);
    session->Change([](settings::Settings& s) {
      s.cdromUsed = 3;
      s.email = "me@example.org";
    });
    ASSERT_TRUE(session->Save());
  }
  auto next = m.Open();
  EXPECT_EQ(next->Current().cdromUsed, 3);
  EXPECT_EQ(next->Current().email, "me@example.org");
  // emailUser is not stored but split from email again when the next run loads.
  EXPECT_EQ(next->Current().emailUser, "me") << "derived again at load";
}

// The count is written at once by every append, and a whole save afterwards keeps it.
TEST(SettingsSession, AppendCountIsWrittenAtOnceAndNotUndoneByASave) {
  MemorySettings m;
  auto session = m.Open();
  session->AppendCount().Set(41);
  EXPECT_EQ(StoredDword(m, "misc", "DatabaseAppendCount"), 41u) << "before any save";
  session->Change([](settings::Settings& s) { s.volume = 20; });
  ASSERT_TRUE(session->Save());
  // The save writes the whole record, yet the count stays at 41.
  EXPECT_EQ(StoredDword(m, "misc", "DatabaseAppendCount"), 41u) << "the record's older copy must not win";
  EXPECT_EQ(m.Open()->AppendCount().Get(), 41);

  // A count set through the record (kvcd settings set) is the new count.
  session->Change([](settings::Settings& s) { s.databaseAppendCount = 5; });
  EXPECT_EQ(session->AppendCount().Get(), 5);
  ASSERT_TRUE(session->Save());
  EXPECT_EQ(StoredDword(m, "misc", "DatabaseAppendCount"), 5u);
}

TEST(SettingsSession, SaveFailsWhenTheHiveCannotBeWritten) {
  MemorySettings m;
  auto session = m.Open();
  m.storage->SetFailWrites(true);
  EXPECT_FALSE(session->Save());
}

}  // namespace
}  // namespace kv::app
