// The sheet opened by the player's commands: the edit applied to the disc playing, shown on the
// display and saved in the database at once; Cancel changes neither.
#include "player/dialogs/properties/player_disc_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "player/app/player_core.h"
#include "player/dialogs/properties/general_page.h"
#include "player/dialogs/properties/play_list_page.h"
#include "player/dialogs/properties/tracks_page.h"
#include "player/playback/audio_sink.h"
#include "tests/app/app_fixture.h"
#include "tests/properties_ui/sheet_fixture.h"
#include "tests/support/queue_dispatcher.h"
#include "tests/support/test_support.h"
#include "tests/ui/qt_test_app.h"

namespace kv::dialogs {
namespace {

using app::testing::FakeSources;
using app::testing::FakeView;
using app::testing::MemorySettings;
using Entries = std::vector<std::uint32_t>;

// Builds a PlayerCore over fakes: a memory settings session, a database in a scratch folder, one
// fake drive, a null audio sink and a front end carrying this fixture's editor, so the core's
// commands open the real properties sheet.
struct PlayerEditTest : ::testing::Test {
  PlayerEditTest() {
    ui::test::App();
    session->Change([](settings::Settings& s) { s.cddbAutoConnect = 0; });  // no network
    // One fake drive, holding the disc that app::testing::Disc(5) makes.
    sources.drives = {{"/dev/sr0", app::testing::Disc(5)}};
    database.Open();
    // The core takes the database by pointer, so it is opened just above; the editor goes in
    // through the front end.
    core = std::make_unique<app::PlayerCore>(*session, &database, sources, playback::MakeNullSink(),
                                             app::PlayerFrontEnd{view, prompter, chooser, &dispatcher, nullptr, &editor},
                                             false, 1);
    std::string error;
    EXPECT_TRUE(core->Start({}, error)) << error;
    // The remembered page outlives each sheet, so every test starts from General; the first test
    // expects the sheet at index 0.
    SetRememberedSheetPage(SheetPage::General);
  }
  // The disc as the database holds it now.
  std::unique_ptr<db::CDisqueObject> Stored() {
    // A fresh object keyed by the playing disc's CddbId and InternalId and filled from the
    // database, so checks see what was saved rather than the core's copy in memory.
    auto stored = std::make_unique<db::CDisqueObject>();
    stored->CddbId = core->Engine().Disc().CddbId;
    stored->InternalId = core->Engine().Disc().InternalId;
    EXPECT_TRUE(database.Database().LoadFromDatabase(*stored));
    return stored;
  }

  // Members are built in declaration order: the session from memory, the database from the
  // session, prompter and scratch folder, the editor from the sheet context.
  MemorySettings memory;
  std::unique_ptr<app::SettingsSession> session = memory.Open();
  kv::test::FakePrompter prompter;
  kv::test::ScratchDir dir;
  app::PlayerDatabase database{*session, prompter, {}, dir.path()};
  FakeSources sources;
  FakeView view;
  cddb::NthMatchChooser chooser{1};
  kv::test::QueueDispatcher dispatcher;
  test::SheetContext context;
  PlayerDiscEditor editor{context.Make(), nullptr};
  // Declared last, the core is destroyed first, before the editor, dispatcher and database it was
  // given.
  std::unique_ptr<app::PlayerCore> core;
};

TEST_F(PlayerEditTest, DiscPropertiesOkIsShownAndSaved) {
  EXPECT_EQ(view.state.line1, "New artist");
  int openedAt = -1;
  test::WhenSheetShows([&](DiscPropertiesSheet& sheet) {
    openedAt = sheet.Tabs().currentIndex();
    // TypeText because of the é; the checks below find it stored as the single byte 0xE9.
    test::TypeText(&sheet.General().ArtistBox(), QStringLiteral(u"Caf\u00E9 Quartet"));
    QTest::keyClicks(&sheet.General().TitleBox(), QStringLiteral("Live"));
    sheet.General().CategoryBox().setCurrentIndex(sheet.General().CategoryBox().findText(QStringLiteral("jazz")));
    sheet.Tracks().SelectTrack(0);
    QTest::keyClicks(&sheet.Tracks().TitleBox(), QStringLiteral("Opening"));
    // Return on available row 4 appends track 4, so the stored play list becomes {4}.
    sheet.PlayList().Available().setCurrentRow(4);
    QTest::keyClick(&sheet.PlayList().Available(), Qt::Key_Return);
    sheet.accept();
  });
  ASSERT_TRUE(editor.EditCurrentDisc(*core));
  EXPECT_EQ(openedAt, 0);
  const db::CDisqueObject& disc = core->Engine().Disc();
  EXPECT_EQ(disc.Artist, "Caf\xE9 Quartet");
  EXPECT_EQ(view.state.line1, "Caf\xE9 Quartet") << "the display shows the edit";
  EXPECT_EQ(view.state.line2, "Live");
  EXPECT_EQ(disc.Modified, 0) << "saved";
  const auto stored = Stored();
  EXPECT_EQ(stored->Artist, "Caf\xE9 Quartet");
  EXPECT_EQ(stored->Title, "Live");
  EXPECT_EQ(stored->Category, "jazz");
  EXPECT_EQ(stored->Tracks[0].Title, "Opening");
  EXPECT_EQ(stored->PlayList, (Entries{4}));
  // Still one record: the save replaced the disc's record instead of adding another.
  EXPECT_EQ(database.Database().Index().Count(), 1u);
}

TEST_F(PlayerEditTest, CancelChangesNeitherThePlayerNorTheDatabase) {
  const std::string before = test::RecordBytes(*Stored());
  test::WhenSheetShows([](DiscPropertiesSheet& sheet) {
    QTest::keyClicks(&sheet.General().ArtistBox(), QStringLiteral("Nobody"));
    sheet.Tracks().SelectTrack(2);
    QTest::keyClick(&sheet.Tracks().List(), Qt::Key_X);
    sheet.reject();
  });
  // False on reject; neither the typed artist nor the key on track 2 reaches the player or the
  // database.
  EXPECT_FALSE(editor.EditCurrentDisc(*core));
  EXPECT_EQ(view.state.line1, "New artist");
  EXPECT_EQ(core->Engine().Disc().Tracks[2].Title, "");
  EXPECT_EQ(test::RecordBytes(*Stored()), before);
}

TEST_F(PlayerEditTest, TheCustomPlayListCommandsOpenThePlayListPage) {
  // 32805 on a disc without a play list: the question, then the sheet at its play-list page.
  prompter.answer = true;
  int openedAt = -1;
  test::WhenSheetShows([&](DiscPropertiesSheet& sheet) {
    openedAt = sheet.Tabs().currentIndex();
    // Rows 3 then 1, each followed by Return, make the list {3, 1}.
    for (int row : {3, 1}) {
      sheet.PlayList().Available().setCurrentRow(row);
      QTest::keyClick(&sheet.PlayList().Available(), Qt::Key_Return);
    }
    sheet.accept();
  });
  core->CustomPlayList();
  ASSERT_EQ(prompter.Calls().size(), 1u);
  EXPECT_EQ(prompter.Calls()[0].id, 50);
  // Index 2 is the play-list page, although the fixture left General as the remembered page.
  EXPECT_EQ(openedAt, 2);
  EXPECT_TRUE(core->Engine().CustomMode());
  EXPECT_EQ(core->Engine().PositionTrack(), 3) << "entry 0 plays";
  EXPECT_EQ(Stored()->PlayList, (Entries{3, 1}));

  // 32806 while custom play goes on: a changed list starts again from its first entry.
  core->Engine().GoToEntry(1);
  test::WhenSheetShows([&](DiscPropertiesSheet& sheet) {
    openedAt = sheet.Tabs().currentIndex();
    sheet.PlayList().PlayList().setCurrentRow(0);
    QTest::keyClick(&sheet.PlayList().PlayList(), Qt::Key_Delete);
    sheet.accept();
  });
  core->EditCustomPlayList();
  EXPECT_EQ(openedAt, 2);
  EXPECT_EQ(core->Engine().CurrentIndex(), 0);
  EXPECT_EQ(core->Engine().PositionTrack(), 1);
  EXPECT_EQ(Stored()->PlayList, (Entries{1}));
  // The sheet closed on the play-list page, which is now the remembered one.
  EXPECT_EQ(RememberedSheetPage(), SheetPage::PlayList);

  // Emptied, the list ends custom play.
  test::WhenSheetShows([](DiscPropertiesSheet& sheet) {
    QTest::keyClick(&sheet.PlayList().PlayList(), Qt::Key_Delete);
    sheet.accept();
  });
  core->EditCustomPlayList();
  EXPECT_FALSE(core->Engine().CustomMode());
  EXPECT_TRUE(Stored()->PlayList.empty());
}

}  // namespace
}  // namespace kv::dialogs
