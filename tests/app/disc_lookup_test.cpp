#include "player/app/disc_lookup.h"

#include <gtest/gtest.h>

namespace kv::app {
namespace {

// What a finished lookup hands back: the copy goes into the disc whenever the worker filled it (also
// when a cancel came after the fill, so the sheet never shows half a record), never otherwise.
TEST(DiscLookupTest, TheCopyGoesIntoTheDiscExactlyWhenItWasFilled) {
  struct Case {
    const char* what;
    cddb::CddbQueryResult result;
    bool filled;
  };
  const Case cases[] = {
      {"success", cddb::CddbQueryResult::Success, true},
      {"a cancel after the fill", cddb::CddbQueryResult::Cancelled, true},
      {"a cancel before it", cddb::CddbQueryResult::Cancelled, false},
      {"no match", cddb::CddbQueryResult::NoMatch, false},
      {"failed", cddb::CddbQueryResult::Failed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::CDisqueObject disc;
    disc.SaveWhenModified = 0;
    disc.Title = "Typed";
    disc.Tracks.resize(2);
    DiscLookupJob job;
    job.copy.CopyFrom(disc);
    // As the worker leaves it.
    if (c.filled) {
      job.copy.Title = "Found";
      job.copy.Tracks[1].Title = "Second";
      job.copy.CddbServer = "cddb.test";
      job.copy.Modified = 1;
    }
    job.filled = c.filled;
    job.reason = c.filled ? "" : "why";
    job.block.result = static_cast<int>(c.result);
    const DiscLookupOutcome outcome = FinishDiscLookup(job, disc);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.filled, c.filled);
    EXPECT_EQ(outcome.reason, job.reason);
    EXPECT_EQ(disc.Title, c.filled ? "Found" : "Typed");
    EXPECT_EQ(disc.Tracks[1].Title, c.filled ? "Second" : "");
    EXPECT_EQ(disc.CddbServer, c.filled ? "cddb.test" : "");
    EXPECT_EQ(disc.Modified, c.filled ? 1 : 0);
  }
}

}  // namespace
}  // namespace kv::app
