// The player window's own lookup as the program wires it: the core's lookup worker asks the choice
// (WorkerMatchChooser) through the marshalling prompter, which shows CMatchChoiceDialog on the
// user-interface thread.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "platform/marshalling_prompter.h"
#include "player/app/player_core.h"
#include "player/dialogs/cddb/match_choice_dialog.h"
#include "player/playback/audio_sink.h"
#include "player/ui/qt_dispatcher.h"
#include "tests/app/app_fixture.h"
#include "tests/cddb_ui/cddb_ui_fixture.h"
#include "tests/support/fake_prompter.h"

namespace kv::app {
namespace {

using testing::Disc;

struct PlayerWindowLookup : ::testing::Test {
  PlayerWindowLookup() {
    db::CDisqueObject disc;
    const playback::TableOfContents toc = Disc(3);
    test::FillDisc(disc, toc.trackOffsets, toc.leadOut);
    test::AddCloseMatches(gateway, disc);
    sources.drives = {{"/dev/sr0", toc}};
  }
  void Start() {
    ASSERT_TRUE(gateway.Start());
    session->Change([this](settings::Settings& s) {
      s.cddbAutoConnect = 1;
      s.cddbSite = "cddb.test";
      s.useProxy = 1;
      s.proxyAddress = "127.0.0.1";
      s.proxyPort = gateway.Port();
    });
    ASSERT_TRUE(database.Open());
    core = std::make_unique<PlayerCore>(*session, &database, sources, playback::MakeNullSink(),
                                        PlayerFrontEnd{view, prompter, chooser, &dispatcher}, true, 1);
    std::string error;
    ASSERT_TRUE(core->Start({}, error)) << error;
    // The window's 100 ms timer, faster: the drive's clock moves 100 ms a tick.
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [this] {
      sources.Last()->AdvanceMilliseconds(100);
      core->Tick();
    });
    ticker.start();
  }
  ~PlayerWindowLookup() override {
    ticker.stop();
    prompter.Shutdown();
    core.reset();
  }
  // Picks the entry at `row` when the choice shows, after `meanwhile` ran in the choice's own loop.
  void WhenChoiceShows(int row, std::function<void()> meanwhile = {}) {
    test::WhenModalShows<dialogs::CMatchChoiceDialog>(
        QStringLiteral("matchChoice"), [this, row, meanwhile](dialogs::CMatchChoiceDialog& choice) {
          shownWhileChoosing = view.state;
          if (meanwhile) meanwhile();
          choice.List().setCurrentRow(row);
          choice.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
  }
  bool LookupEnded() { return !core->Engine().CddbLookupShown() && !view.state.cddbActive; }

  QApplication& app = ui::test::App();  // first: the dispatcher posts to it
  testing::MemorySettings memory;
  std::unique_ptr<SettingsSession> session = memory.Open();
  test::FakePrompter boxes;
  ui::QtDispatcher dispatcher;
  platform::MarshallingPrompter prompter{boxes, dispatcher};
  dialogs::WorkerMatchChooser chooser{prompter, nullptr};
  test::ScratchDir dir;
  PlayerDatabase database{*session, prompter, [](const db::PackOutcome&) {}, dir.path()};
  testing::FakeSources sources;
  testing::FakeView view;
  test::CddbGateway gateway;
  std::unique_ptr<PlayerCore> core;
  QTimer ticker;
  playback::DisplayState shownWhileChoosing;
};

TEST_F(PlayerWindowLookup, ANewDiscIsLookedUpTheChoiceAskedAndItsTitlesShown) {
  bool chosen = false;
  WhenChoiceShows(1, [&] { chosen = true; });
  Start();
  ASSERT_TRUE(test::WaitUntil([&] { return chosen && LookupEnded(); }, 20000));
  // During the lookup: the indicator and the two texts.
  EXPECT_TRUE(shownWhileChoosing.cddbActive);
  EXPECT_EQ(shownWhileChoosing.line1, "Accessing CDDB(TM)");
  EXPECT_EQ(shownWhileChoosing.line2, "Please wait...");
  // After it: the second match's titles on the display and in the player's disc.
  const db::CDisqueObject& disc = core->Engine().Disc();
  EXPECT_EQ(disc.Artist, "Second Artist");
  EXPECT_EQ(disc.Title, "Second Album");
  EXPECT_EQ(disc.Tracks[1].Title, "Second Album 2");
  EXPECT_FALSE(view.state.cddbActive);
  const std::string shown = view.state.line1 + "|" + view.state.line2;
  EXPECT_NE(shown.find("Second Artist"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Second Album"), std::string::npos) << shown;
  // An automatic lookup tells nothing.
  EXPECT_TRUE(boxes.Calls().empty());
  // The disc went into the database with its titles.
  db::CDisqueObject stored;
  stored.CddbId = disc.CddbId;
  stored.InternalId = disc.InternalId;
  ASSERT_TRUE(database.Database().LoadFromDatabase(stored));
  EXPECT_EQ(stored.Artist, "Second Artist");
}

// Another disc goes in while the choice is open: the old disc's answer is dropped and the new disc
// keeps its own (empty) titles.
TEST_F(PlayerWindowLookup, AResultIsDroppedWhenAnotherDiscWasPutInMeanwhile) {
  bool swapped = false;
  WhenChoiceShows(0, [&] {
    playback::SimulatedDrive& drive = *sources.Last();
    drive.Remove();
    drive.Insert(Disc(5, 70));
    swapped = test::WaitUntil([&] { return core->Engine().Disc().TrackCount() == 5; });
  });
  Start();
  const std::int32_t firstId = [&] {
    test::WaitUntil([&] { return core->Engine().Disc().TrackCount() == 3; });
    return core->Engine().Disc().CddbId;
  }();
  ASSERT_TRUE(test::WaitUntil([&] { return swapped && cddb::LookupsInProgress() == 0; }, 20000));
  test::WaitUntil([] { return false; }, 300);  // a few more ticks: anything left to apply would be now
  const db::CDisqueObject& disc = core->Engine().Disc();
  EXPECT_EQ(disc.TrackCount(), 5);
  EXPECT_EQ(disc.Artist, "");
  EXPECT_EQ(disc.Title, "");
  for (const auto& track : disc.Tracks) EXPECT_EQ(track.Title, "");
  EXPECT_EQ(view.state.line1.find("First"), std::string::npos) << view.state.line1;
  EXPECT_TRUE(boxes.Calls().empty());
  // The first disc's record did not take the dropped answer either.
  db::CDisqueObject first;
  first.CddbId = firstId;
  ASSERT_TRUE(database.Database().LoadFromDatabase(first));
  EXPECT_EQ(first.Artist, "");
}

}  // namespace
}  // namespace kv::app
