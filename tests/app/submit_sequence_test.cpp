/*
 * Drives SubmitDisc through a scripted front end that records each call as an event string, so
 * tests check both the outcome and the order of edits, confirmations, sends, warnings and
 * failures. The fixture stores an SMTP host and an e-mail address in in-memory settings, opens a
 * database in a scratch folder, and prepares a complete disc checked against the built-in
 * categories. A passing run trims the texts, confirms and sends, then raises the revision and,
 * when a database is given, stores the disc as an append. Each failing path the tests try leaves
 * the revision at 0 and the index empty.
 */
#include "player/app/submit_sequence.h"

#include <gtest/gtest.h>

#include "player/cddb/submission.h"
#include "tests/app/app_fixture.h"
#include "tests/database/db_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/test_support.h"

namespace kv::app {
namespace {

using testing::MemorySettings;

// The front end of a test: answers as scripted, and stands in for the worker (the mail itself is
// the submission worker's, tested with an SMTP server of its own).
struct ScriptedSubmission final : SubmitFrontEnd {
  // Returns false, read as the user cancelling, unless the test set onEdit. onEdit changes the
  // settings, and returning true makes SubmitDisc check the parameters again.
  bool EditSubmissionParameters() override {
    events.push_back("edit");
    if (!onEdit) return false;
    onEdit();
    return true;
  }
  bool ConfirmSubmission(const db::CDisqueObject& disc) override {
    // Records title, artist and category exactly as SubmitDisc passes them, which shows whether
    // trimming happened before confirmation.
    events.push_back("confirm " + disc.Title + "/" + disc.Artist + "/" + disc.Category);
    return confirm;
  }
  // Skips the given work and only sets the block's result to workerResult, so each outcome can be
  // tried without sending any mail.
  void RunWorker(platform::WorkerBlock& block, const std::function<void(platform::WorkerBlock&)>&) override {
    events.push_back("send");
    block.result = workerResult;
  }
  void Warn(const std::string& text) override { events.push_back("warn " + text); }
  void Failed(const std::string& message) override { events.push_back("failed " + message); }

  std::function<void()> onEdit;
  bool confirm = true;
  int workerResult = cddb::kSubmitSuccess;
  std::vector<std::string> events;
};

struct SubmitTest : ::testing::Test {
  SubmitTest() {
    session->Change([](settings::Settings& s) {
      s.smtpHost = "smtp.example";
      s.email = "me@example.org";
    });
    database.Open();
    db::testing::MakeCompleteDisc(disc, 2, 3);
    // The blanks around the title must be gone by the confirmation, as the first test's event
    // "confirm A Title/..." shows.
    disc.Title = "  A Title ";
    disc.Artist = "Some Artist";
    disc.Category = "ROCK";  // the list has "rock": letter case does not matter
    disc.Tracks[0].Title = "One";
    disc.SaveWhenModified = 0;
  }
  MemorySettings memory;
  std::unique_ptr<SettingsSession> session = memory.Open();
  test::FakePrompter prompter;
  test::ScratchDir dir;
  // The database uses the scratch folder itself; dir is declared before it, so the folder exists
  // when the database is built.
  PlayerDatabase database{*session, prompter, {}, dir.path()};
  CddbSiteLists lists;  // the built-in categories (no Categories.sav)
  db::CDisqueObject disc;
  ScriptedSubmission ui;
};

TEST_F(SubmitTest, ASubmittedDiscGetsItsNextRevisionStoredAndIndexed) {
  // On success the revision goes from 0 to 1, and the disc is stored once, as an append.
  ASSERT_EQ(SubmitDisc(disc, *session, lists, ui, &database), SubmitOutcome::Submitted);
  EXPECT_EQ(ui.events, (std::vector<std::string>{"confirm A Title/Some Artist/ROCK", "send"})) << "trimmed first";
  EXPECT_EQ(disc.Revision, 1);
  EXPECT_EQ(session->AppendCount().Get(), 1) << "stored as an append";
  // The next run finds the new revision through the saved index.
  PlayerDatabase next(*session, prompter, {}, dir.path());
  ASSERT_TRUE(next.OpenForReading());
  db::CDisqueObject stored;
  stored.CddbId = disc.CddbId;
  stored.SaveWhenModified = 0;
  ASSERT_TRUE(next.Database().LoadFromDatabase(stored));
  EXPECT_EQ(stored.Revision, 1);
  EXPECT_FALSE(next.Database().IndexChanged());
}

TEST_F(SubmitTest, FromTheDiscPropertiesNothingIsStored) {
  // With a null database pointer the revision still rises, but nothing is stored.
  ASSERT_EQ(SubmitDisc(disc, *session, lists, ui, nullptr), SubmitOutcome::Submitted);
  EXPECT_EQ(disc.Revision, 1);
  EXPECT_EQ(database.Database().Index().Count(), 0u);
}

TEST_F(SubmitTest, MissingParametersAreAskedForUntilSetOrCancelled) {
  session->Change([](settings::Settings& s) { s.smtpHost.clear(); });
  // With the host cleared and onEdit unset, the edit call returns false, and SubmitDisc gives up
  // with NoParameters after a single edit event.
  EXPECT_EQ(SubmitDisc(disc, *session, lists, ui, &database), SubmitOutcome::NoParameters);
  EXPECT_EQ(ui.events, std::vector<std::string>{"edit"});

  // The preferences set one value, then the other: the check runs again after each.
  ui.events.clear();
  session->Change([](settings::Settings& s) { s.email.clear(); });
  int edits = 0;
  // Each edit sets only one of the two missing values, first the host and then the e-mail address.
  // Two rounds of check and edit therefore happen before the submission goes through.
  ui.onEdit = [&] {
    session->Change([&](settings::Settings& s) { (++edits == 1 ? s.smtpHost : s.email) = "set"; });
  };
  EXPECT_EQ(SubmitDisc(disc, *session, lists, ui, &database), SubmitOutcome::Submitted);
  EXPECT_EQ(edits, 2);
}

TEST_F(SubmitTest, TheFirstFailingCheckEndsIt) {
  struct Case {
    const char* what;
    std::function<void(db::CDisqueObject&)> change;
    const char* warning;
  };
  const Case cases[] = {
      {"no disc id", [](db::CDisqueObject& d) { d.CddbId = 0; }, db::kSubmitNoDiscId},
      {"blank title", [](db::CDisqueObject& d) { d.Title = "   "; }, db::kSubmitNoTitle},
      {"category made of blanks", [](db::CDisqueObject& d) { d.Category = "  "; }, db::kSubmitNoCategory},
      {"category not in the list", [](db::CDisqueObject& d) { d.Category = "polka"; }, db::kSubmitBadCategory},
      {"no track title", [](db::CDisqueObject& d) { d.Tracks[0].Title = " "; }, db::kSubmitNoTrackTitles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes a copy, so the fixture disc stays complete for the next case and for the
    // final pass.
    db::CDisqueObject copy;
    copy.CopyFrom(disc);
    copy.SaveWhenModified = 0;
    c.change(copy);
    ui.events.clear();
    // Exactly one warning event is expected: the checks stop at the first failure, so every
    // earlier check must pass for the case's own warning to appear.
    EXPECT_EQ(SubmitDisc(copy, *session, lists, ui, &database), SubmitOutcome::NotSubmittable);
    EXPECT_EQ(ui.events, std::vector<std::string>{std::string("warn ") + c.warning});
    EXPECT_EQ(copy.Revision, 0);
  }
  // A category the updated list brought passes.
  lists.ReplaceCategories({"polka"});
  disc.Category = "Polka";
  EXPECT_EQ(SubmitDisc(disc, *session, lists, ui, &database), SubmitOutcome::Submitted);
}

TEST_F(SubmitTest, NotConfirmedCancelledOrFailedChangesNothing) {
  struct Case {
    const char* what;
    bool confirm;
    int result;
    SubmitOutcome outcome;
    std::string lastEvent;
  };
  const Case cases[] = {
      {"not confirmed", false, cddb::kSubmitSuccess, SubmitOutcome::NotConfirmed, "confirm A Title/Some Artist/ROCK"},
      {"cancelled", true, cddb::kSubmitCancelled, SubmitOutcome::Cancelled, "send"},
      {"the mail failed", true, cddb::kSubmitFailed, SubmitOutcome::SendFailed,
       "failed " + cddb::SubmitFailedMessage("smtp.example")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    ui.confirm = c.confirm;
    ui.workerResult = c.result;
    // Declining ends at the confirm event, a cancelled worker ends at send, and a failed worker
    // adds a failed event whose message is built from the SMTP host. In every case the revision
    // stays 0 and nothing is stored.
    EXPECT_EQ(SubmitDisc(disc, *session, lists, ui, &database), c.outcome);
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back(), c.lastEvent);
    EXPECT_EQ(disc.Revision, 0);
    EXPECT_EQ(database.Database().Index().Count(), 0u);
  }
}

}  // namespace
}  // namespace kv::app
