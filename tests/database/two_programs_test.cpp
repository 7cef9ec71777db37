// Two programs on one database: one loaded the index earlier and saves its copy after the other
// deleted, saved or appended discs. Nothing the other did is undone, and nothing of its own is lost.
// The other program is a real second process (forked), with its own Database.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "player/database/database.h"
#include "player/database/pack.h"
#include "tests/database/db_fixture.h"

namespace kv::db {
namespace {

using testing::DbFolder;
using testing::SaveDisc;
using Discs = std::map<std::int32_t, std::string>;  // CDDB id -> title

Discs DiscsOf(const Database& db) {
  Discs out;
  for (std::size_t i = 0; i < db.Index().Count(); ++i) {
    const IndexEntryView v = db.Index().ViewAt(i);
    EXPECT_TRUE(out.emplace(v.CddbId, std::string(v.Title)).second) << "twice: " << v.Title;
  }
  return out;
}

// Runs `steps` in a second process with its own Database on `folder`; true when they all worked.
bool InAnotherProgram(const std::filesystem::path& folder, const std::function<bool(Database&)>& steps) {
  const pid_t child = ::fork();
  if (child == 0) {
    Database other(folder);
    const bool ok = other.Open() && steps(other);
    ::_exit(ok ? 0 : 1);
  }
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Case {
  const char* name;
  std::function<bool(Database&)> holderFirst;  // this program, after loading the index
  std::function<bool(Database&)> other;        // the other program, meanwhile
  Discs expected;                              // after this program saved its index
};

TEST(TwoPrograms, AnIndexSavedFromAnOlderCopyKeepsWhatTheOtherProgramDid) {
  auto nothing = [](Database&) { return true; };
  auto save = [](std::int32_t id, const char* title) {
    return [=](Database& db) { return SaveDisc(db, id, id * 10, title); };
  };
  auto remove = [](std::int32_t id) { return [=](Database& db) { return db.DeleteDisc(id, 0); }; };
  auto andSaveIndex = [](std::function<bool(Database&)> step) {
    return [=](Database& db) { return step(db) && db.SaveIndex(); };
  };
  auto both = [](std::function<bool(Database&)> a, std::function<bool(Database&)> b) {
    return [=](Database& db) { return a(db) && b(db); };
  };
  const std::vector<Case> cases = {
      {"a disc deleted by the other stays deleted", save(4, "four"), andSaveIndex(remove(2)),
       {{1, "one"}, {3, "three"}, {4, "four"}}},
      {"... also when this program changed nothing", nothing, andSaveIndex(remove(2)), {{1, "one"}, {3, "three"}}},
      {"... also when the other has not saved its index yet", save(4, "four"), remove(2),
       {{1, "one"}, {3, "three"}, {4, "four"}}},
      {"this program's deletion survives the other's save", remove(1), andSaveIndex(save(5, "five")),
       {{2, "two"}, {3, "three"}, {5, "five"}}},
      {"two deletions", remove(1), andSaveIndex(remove(2)), {{3, "three"}}},
      {"the appends of both are kept", save(4, "four"), andSaveIndex(save(5, "five")),
       {{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}, {5, "five"}}},
      {"a disc the other saved again after this program deleted it is back", remove(2),
       andSaveIndex(save(2, "two again")), {{1, "one"}, {2, "two again"}, {3, "three"}}},
      {"a disc this program saved and the other deleted stays deleted", save(4, "four"), andSaveIndex(remove(4)),
       {{1, "one"}, {2, "two"}, {3, "three"}}},
      {"a disc both saved: the later save wins", save(3, "three by this one"),
       andSaveIndex(save(3, "three by the other")), {{1, "one"}, {2, "two"}, {3, "three by the other"}}},
      {"the other packed meanwhile", remove(1),
       both(both(save(6, "six"), remove(2)),
            [](Database& db) {
              platform::WorkerBlock block;
              return ReindexAndPack(db, block).status == kPackDone;
            }),
       {{3, "three"}, {6, "six"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbFolder f;
    ASSERT_TRUE(SaveDisc(*f.db, 1, 10, "one"));
    ASSERT_TRUE(SaveDisc(*f.db, 2, 20, "two"));
    ASSERT_TRUE(SaveDisc(*f.db, 3, 30, "three"));
    ASSERT_TRUE(f.db->SaveIndex());
    Database& holder = f.Reopen();  // loads the index, then keeps its copy
    ASSERT_TRUE(c.holderFirst(holder));
    ASSERT_TRUE(InAnotherProgram(f.dir.path(), c.other));
    ASSERT_TRUE(holder.SaveIndex()) << holder.LastFailure();
    EXPECT_EQ(DiscsOf(holder), c.expected) << "this program's index";
    testing::ExpectIndexMatchesFile(holder);
    Database& next = f.Reopen();
    EXPECT_EQ(DiscsOf(next), c.expected) << "the next start";
    testing::ExpectIndexMatchesFile(next);
  }
}

TEST(TwoPrograms, ATemporaryIndexFileLeftByAKilledSaveIsTakenOverByTheNextSave) {
  DbFolder f;
  ASSERT_TRUE(SaveDisc(*f.db, 1, 10, "one"));
  // A save killed after it wrote part of its temporary file, in another process.
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open((f.dir / kIndexTempFileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string part(1 << 20, 'x');
    if (fd >= 0 && ::write(fd, part.data(), part.size()) > 0) ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(std::filesystem::exists(f.dir / kIndexTempFileName));

  ASSERT_TRUE(f.db->SaveIndex());
  EXPECT_FALSE(std::filesystem::exists(f.dir / kIndexTempFileName)) << "removed by the next save";
  EXPECT_EQ(DiscsOf(f.Reopen()), (Discs{{1, "one"}}));
  // Nothing else is left beside the files.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(f.dir.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{kDatabaseFileName, kIndexFileName}));
}

}  // namespace
}  // namespace kv::db
