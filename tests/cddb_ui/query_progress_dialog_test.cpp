#include "player/dialogs/cddb/query_progress_dialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>

#include "player/dialogs/cddb/match_choice_dialog.h"
#include "player/dialogs/cddb/sheet_query.h"
#include "player/dialogs/properties/general_page.h"
#include "player/dialogs/properties/misc_page.h"
#include "player/dialogs/properties/tracks_page.h"
#include "tests/cddb_ui/cddb_ui_fixture.h"
#include "tests/net/child_process.h"
#include "tests/support/fake_prompter.h"

namespace kv::dialogs {
namespace {

using test::FakePrompter;

// A disc as the disc properties hold it, three close matches for it on the gateway, and the sheet's
// texts before the lookup.
struct SheetLookup : ::testing::Test {
  SheetLookup() {
    ui::test::App();
    test::FillDisc(disc, {150, 14287, 30000}, 45000);
    disc.Title = "Typed title";
    disc.Tracks[0].Title = "Typed track";
    test::AddCloseMatches(gateway, disc);
  }
  cddb::CddbServer Server() {
    cddb::CddbServer server = test::ThroughGateway(gateway);
    server.lookupLimit = std::chrono::minutes(5);  // only a cancel ends a stalled exchange here
    return server;
  }
  // The sheet's hooks as the player wires them, with `server` asked at each press.
  DiscPropertiesContext Context(std::function<cddb::CddbServer()> server) {
    DiscPropertiesContext context{prompter};
    context.queryCddb = SheetCddbQuery(std::move(server), prompter);
    return context;
  }
  void ExpectUntouched() {
    EXPECT_EQ(disc.Title, "Typed title");
    EXPECT_EQ(disc.Artist, "");
    EXPECT_EQ(disc.Tracks[0].Title, "Typed track");
    EXPECT_EQ(disc.Tracks[1].Title, "");
    EXPECT_EQ(disc.CddbServer, "");
    EXPECT_EQ(disc.Modified, 0);
  }
  // Answers the choice with the entry at `row`, or Cancel when negative, and notes what the
  // progress dialog showed meanwhile.
  void WhenChoiceShows(int row) {
    test::WhenModalShows<CMatchChoiceDialog>(QStringLiteral("matchChoice"), [this, row](CMatchChoiceDialog& choice) {
      for (int i = 0; i < choice.List().count(); ++i) offered.push_back(choice.List().item(i)->text());
      auto* progress = qobject_cast<CQueryProgressDialog*>(choice.parentWidget());
      ASSERT_NE(progress, nullptr);
      // While the user chooses, the bar stands still (past the first tick of its timer).
      test::WaitUntil([] { return false; }, 250);
      const int before = progress->ShownProgress();
      test::WaitUntil([] { return false; }, 450);
      progressWhileChoosing = {before, progress->ShownProgress()};
      if (row >= 0) choice.List().setCurrentRow(row);
      choice.findChild<QDialogButtonBox*>()->button(row >= 0 ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
  }

  db::CDisqueObject disc;
  test::CddbGateway gateway;
  FakePrompter prompter;
  std::vector<QString> offered;
  std::pair<int, int> progressWhileChoosing{-1, -2};
};

TEST_F(SheetLookup, TheSecondOfThreeCloseMatchesFillsTheDiscWithItsTitles) {
  ASSERT_TRUE(gateway.Start());
  WhenChoiceShows(1);
  const app::DiscLookupOutcome outcome = RunCddbQuery(disc, Server(), prompter);
  EXPECT_EQ(outcome.result, cddb::CddbQueryResult::Success);
  EXPECT_TRUE(outcome.filled);
  EXPECT_EQ(offered, (std::vector<QString>{QStringLiteral("First Artist / First Album"),
                                           QStringLiteral("Second Artist / Second Album"),
                                           QStringLiteral("Third Artist / Third Album")}));
  EXPECT_GE(progressWhileChoosing.first, 20);
  EXPECT_EQ(progressWhileChoosing.first, progressWhileChoosing.second);
  EXPECT_EQ(disc.Artist, "Second Artist");
  EXPECT_EQ(disc.Title, "Second Album");
  EXPECT_EQ(disc.Tracks[0].Title, "Second Album 1");
  EXPECT_EQ(disc.Tracks[2].Title, "Second Album 3");
  EXPECT_EQ(disc.Category, "rock");
  EXPECT_EQ(disc.CddbServer, "cddb.test");
  EXPECT_EQ(disc.Modified, 1);
  EXPECT_TRUE(prompter.Calls().empty());
  // The read asked for the entry chosen.
  const auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[1].find("cmd=cddb+read+rock+1A000002+&"), std::string::npos) << requests[1];
}

// The sheet's "Query CDDB..." with the choice: every page shows the entry chosen.
TEST_F(SheetLookup, TheSheetShowsTheTitlesOfTheMatchChosen) {
  ASSERT_TRUE(gateway.Start());
  WhenChoiceShows(1);
  DiscPropertiesSheet sheet(disc, Context([this] { return Server(); }), SheetOpening::PlayListPage);
  sheet.QueryButton().click();
  EXPECT_EQ(sheet.Tabs().currentIndex(), 0);
  EXPECT_EQ(sheet.General().TitleBox().text(), QStringLiteral("Second Album"));
  EXPECT_EQ(sheet.General().ArtistBox().text(), QStringLiteral("Second Artist"));
  sheet.Tracks().SelectTrack(2);
  EXPECT_EQ(sheet.Tracks().TitleBox().text(), QStringLiteral("Second Album 3"));
  EXPECT_EQ(sheet.Misc().Server().text(), QStringLiteral("cddb.test"));
  EXPECT_TRUE(prompter.Calls().empty());
  ExpectUntouched();  // the caller's disc changes only by the sheet's OK
}

TEST_F(SheetLookup, CancelInTheChoiceLeavesTheDiscAsItWasAndSaysNothing) {
  ASSERT_TRUE(gateway.Start());
  WhenChoiceShows(-1);
  const app::DiscLookupOutcome outcome = RunCddbQuery(disc, Server(), prompter);
  EXPECT_EQ(outcome.result, cddb::CddbQueryResult::Cancelled);
  EXPECT_FALSE(outcome.filled);
  ExpectUntouched();
  EXPECT_TRUE(prompter.Calls().empty());
  EXPECT_EQ(gateway.Requests().size(), 1u);  // no read
}

// The query hangs on the server: Stop asks, and a Yes ends the exchange at once (the server's own
// silence would end it only as Failed, after the idle time-out).
TEST_F(SheetLookup, StopDuringTheExchangeAsksThenAppliesNothing) {
  ASSERT_TRUE(gateway.Start({"stall:query"}));
  QString statusAtStop;
  test::WhenModalShows<CQueryProgressDialog>(QStringLiteral("queryProgress"), [&](CQueryProgressDialog& dialog) {
    // The exchange is under way.
    test::WaitUntil([&] { return !gateway.Requests().empty() && dialog.StatusText() == QStringLiteral("Query CDDB server..."); });
    statusAtStop = dialog.StatusText();
    dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  });
  const app::DiscLookupOutcome outcome = RunCddbQuery(disc, Server(), prompter);
  EXPECT_EQ(outcome.result, cddb::CddbQueryResult::Cancelled);
  EXPECT_FALSE(outcome.filled);
  ExpectUntouched();
  ASSERT_EQ(prompter.Calls().size(), 1u);
  EXPECT_EQ(prompter.Calls()[0].kind, FakePrompter::Kind::Ask);
  EXPECT_EQ(prompter.Calls()[0].text, "Do you really want to stop the query?");
  EXPECT_EQ(statusAtStop, QStringLiteral("Query CDDB server..."));
}

// After the choice the read hangs: Stop ends it too, and the entry chosen is not applied.
TEST_F(SheetLookup, StopDuringTheReadAppliesNothing) {
  ASSERT_TRUE(gateway.Start({"stall:read"}));
  WhenChoiceShows(0);
  QString statusAtStop;
  test::WhenModalShows<CQueryProgressDialog>(QStringLiteral("queryProgress"), [&](CQueryProgressDialog& dialog) {
    test::WaitUntil([&] { return dialog.StatusText() == QStringLiteral("Receiving CDDB data..."); });
    statusAtStop = dialog.StatusText();
    dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  });
  const app::DiscLookupOutcome outcome = RunCddbQuery(disc, Server(), prompter);
  EXPECT_EQ(statusAtStop, QStringLiteral("Receiving CDDB data..."));
  EXPECT_EQ(outcome.result, cddb::CddbQueryResult::Cancelled);
  EXPECT_FALSE(outcome.filled);
  ExpectUntouched();
  EXPECT_EQ(gateway.Requests().size(), 2u);
  EXPECT_EQ(prompter.Texts(FakePrompter::Kind::Ask), std::vector<std::string>{"Do you really want to stop the query?"});
}

TEST_F(SheetLookup, StopAnsweredNoLetsTheLookupFinish) {
  ASSERT_TRUE(gateway.Start());
  prompter.answer = false;
  test::WhenModalShows<CQueryProgressDialog>(QStringLiteral("queryProgress"), [&](CQueryProgressDialog& dialog) {
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancel"));
    cancel->click();
    EXPECT_TRUE(cancel->isEnabled());
    WhenChoiceShows(2);
  });
  const app::DiscLookupOutcome outcome = RunCddbQuery(disc, Server(), prompter);
  EXPECT_EQ(outcome.result, cddb::CddbQueryResult::Success);
  EXPECT_EQ(disc.Artist, "Third Artist");
  EXPECT_EQ(prompter.Texts(FakePrompter::Kind::Ask), std::vector<std::string>{"Do you really want to stop the query?"});
}

// Through the sheet as the player wires it: a lookup that fails tells its message byte for byte and
// the pages keep what they showed.
TEST_F(SheetLookup, AFailureTellsItsMessageAndChangesNothing) {
  struct Case {
    const char* what;
    bool serverUp;  // up with no entry at all: 202
    FakePrompter::Kind kind;
    int id;
    std::string text;
  };
  const Case cases[] = {
      {"the server down", false, FakePrompter::Kind::Error, 52,
       "Error while connecting the CDDB server (cddb.test). Please check that you are connected to Internet."},
      {"no match", true, FakePrompter::Kind::Inform, 51, "No match found for this disc on the CDDB server."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::CddbGateway empty;
    prompter.Clear();
    cddb::CddbServer server = test::ThroughGateway(gateway);
    if (c.serverUp) {
      ASSERT_TRUE(empty.Start());
      server = test::ThroughGateway(empty);
    } else {
      server.http.proxy.port = test::ClosedPort();
    }
    DiscPropertiesSheet sheet(disc, Context([server] { return server; }), SheetOpening::RememberedPage);
    sheet.QueryButton().click();
    ASSERT_EQ(prompter.Calls().size(), 1u);
    EXPECT_EQ(prompter.Calls()[0].kind, c.kind);
    EXPECT_EQ(prompter.Calls()[0].id, c.id);
    EXPECT_EQ(prompter.Calls()[0].text, c.text);
    EXPECT_EQ(sheet.General().TitleBox().text(), QStringLiteral("Typed title"));
    EXPECT_EQ(sheet.WorkingCopy().CddbServer, "");
    ExpectUntouched();
  }
}

// The bar: the worker's steps, and from 20 on 3 more every tick up to 94, unless cancelled.
TEST_F(SheetLookup, TheBarCreepsFrom20To94InStepsOf3UntilCancelled) {
  app::DiscLookupJob job;
  CQueryProgressDialog dialog(job, Server(), prompter);  // never shown: no worker, the test is the worker
  job.block.progress = 5;
  dialog.Poll();
  dialog.Poll();
  EXPECT_EQ(dialog.ShownProgress(), 5);
  job.block.progress = 20;
  std::vector<int> shown;
  for (int i = 0; i < 28; ++i) {
    dialog.Poll();
    shown.push_back(dialog.ShownProgress());
  }
  std::vector<int> expected;
  for (int p = 20; p <= 92; p += 3) expected.push_back(p);
  expected.push_back(94);
  while (expected.size() < shown.size()) expected.push_back(94);
  EXPECT_EQ(shown, expected);
  job.block.progress = 100;
  dialog.Poll();
  EXPECT_EQ(dialog.ShownProgress(), 100);

  app::DiscLookupJob stopped;
  CQueryProgressDialog cancelled(stopped, Server(), prompter);
  stopped.block.progress = 20;
  cancelled.Poll();
  cancelled.RequestCancel();
  cancelled.Poll();
  cancelled.Poll();
  EXPECT_EQ(cancelled.ShownProgress(), 20);
}

// The dialog goes while its worker still waits on the server: the worker is stopped and waited for,
// so the job it writes is never used after the dialog (and then the job) went.
TEST_F(SheetLookup, ADialogDestroyedFirstEndsItsWorker) {
  ASSERT_TRUE(gateway.Start({"stall:query"}));
  auto job = std::make_unique<app::DiscLookupJob>();
  job->copy.CopyFrom(disc);
  auto dialog = std::make_unique<CQueryProgressDialog>(*job, Server(), prompter);
  dialog->show();
  ASSERT_TRUE(test::WaitUntil([&] { return !gateway.Requests().empty(); }));
  dialog.reset();
  EXPECT_TRUE(job->block.done.load());
  EXPECT_EQ(static_cast<cddb::CddbQueryResult>(job->block.result.load()), cddb::CddbQueryResult::Cancelled);
  EXPECT_FALSE(job->filled);
  job.reset();
}

}  // namespace
}  // namespace kv::dialogs
