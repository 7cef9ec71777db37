/*
 * Exercises PlayerCore against fake drives, an in-memory settings store, a scratch database folder
 * and a queue dispatcher. The tests check what starting, choosing a drive, a second start, a
 * database import, the exit save and a disc edit do to the engine, the settings and the stored
 * discs. The fixture opens the settings session and the database before any test calls Start,
 * which is what builds the core. Tests that start again reset the core first. Posted notifications
 * wait in the dispatcher until RunPending, so a test can look at the state both before and after
 * they run.
 */
#include "player/app/player_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "player/database/database_file.h"
#include "player/database/import_types.h"
#include "player/playback/audio_sink.h"
#include "player/settings/settings_store.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/queue_dispatcher.h"
#include "tests/support/test_support.h"

namespace kv::app {
namespace {

using testing::Disc;
using testing::FakeSources;
using testing::FakeView;
using testing::MemorySettings;
using test::QueueDispatcher;

// The import of the open-database notification: at once, with the mode the test sets.
struct ChosenImport final : ImportFrontEnd {
  // Records the worker's text, then runs the body to its end before returning, so an import is
  // complete once RunPending returns and its texts appear in order.
  void RunWorker(const char* text, platform::WorkerBlock& block,
                 const std::function<void(platform::WorkerBlock&)>& body) override {
    shown.push_back(text);
    platform::RunAndWait(block, body);
  }
  // Records how many discs the scan found, as "1 disc(s)" for one, then answers with whatever mode
  // the test last set.
  std::optional<db::ImportMode> ChooseMode(const std::filesystem::path&, const db::ImportScan& scan) override {
    shown.push_back(std::to_string(scan.entries.size()) + " disc(s)");
    return mode;
  }
  // Overwrite lets the first import replace the stored titles; the import test switches to Keep
  // afterwards.
  std::optional<db::ImportMode> mode = db::ImportMode::Overwrite;
  std::vector<std::string> shown;
};

struct PlayerCoreTest : ::testing::Test {
  // The drives and the image are set before Start, and the database is opened here, so every test
  // begins with an empty database and the same sources.
  PlayerCoreTest() {
    // No lookups: the tests never reach a network.
    session->Change([](settings::Settings& s) { s.cddbAutoConnect = 0; });
    // Disc(n) gives a disc of n tracks: the drive at index 1 reads as 6 tracks. The image is not a
    // drive, and a second start that names it adds it as index 2.
    sources.drives = {{"/dev/sr0", Disc(5)}, {"/dev/sr1", Disc(6)}};
    sources.images = {"/music/disc.cue"};
    database.Open();
  }
  // Track is 1-based, and 0 asks for no track: Start("/dev/sr1", 4) plays index 3. An empty drive
  // leaves the choice to the saved drive. The assertion stops the test with the core's error text.
  void Start(const std::string& drive = {}, int track = 0) {
    core = std::make_unique<PlayerCore>(*session, &database, sources, playback::MakeNullSink(),
                                        PlayerFrontEnd{view, prompter, chooser, &dispatcher, &importer, editor}, false, 1);
    CommandLineRequest request;
    request.drive = drive;
    request.track = track;
    std::string error;
    ASSERT_TRUE(core->Start(request, error)) << error;
  }
  playback::SimulatedDrive& Drive() { return *sources.Last(); }
  // Each tick moves the simulated drive clock 100 ms before the core polls it, so 10 ticks make
  // one second.
  void RunTicks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      Drive().AdvanceMilliseconds(100);
      core->Tick();
    }
  }
  // A new session on the same memory store loads what a later run of the player would see.
  std::unique_ptr<SettingsSession> NextRun() { return memory.Open(); }

  MemorySettings memory;
  // Memory is declared before the session and the session before the database, because each
  // initializer uses the members above it.
  std::unique_ptr<SettingsSession> session = memory.Open();
  test::FakePrompter prompter;
  test::ScratchDir dir;
  std::vector<db::PackOutcome> packs;
  PlayerDatabase database{*session, prompter, [this](const db::PackOutcome& o) { packs.push_back(o); }, dir.path()};
  FakeSources sources;
  FakeView view;
  cddb::NthMatchChooser chooser{1};
  QueueDispatcher dispatcher;
  ChosenImport importer;
  // Stays null unless a test points it at a sheet before Start.
  playback::DiscEditor* editor = nullptr;
  std::unique_ptr<PlayerCore> core;
};

// With the count at 99, the disc stored at start is the 100th append, so exactly one pack runs and
// the count goes back to 0, both in this session and in what the next run loads.
TEST_F(PlayerCoreTest, TheDiscMetIsStoredAndCountsTowardsTheAutomaticPack) {
  session->AppendCount().Set(99);
  Start();
  EXPECT_EQ(core->OpenDriveName(), "/dev/sr0");
  EXPECT_TRUE(core->Engine().Playing());
  EXPECT_EQ(database.Database().Index().Count(), 1u) << "a new disc is stored";
  ASSERT_EQ(packs.size(), 1u) << "its save was the 100th append";
  EXPECT_EQ(packs[0].status, db::kPackDone);
  EXPECT_EQ(session->AppendCount().Get(), 0);
  EXPECT_EQ(NextRun()->AppendCount().Get(), 0);
}

// The second start passes a drive letter that matches no listed drive, so the saved cdromUsed 1
// opens /dev/sr1, and track 2 becomes index 1.
TEST_F(PlayerCoreTest, ARequestedDriveOfTheListBecomesTheSavedOne) {
  Start("/dev/sr1", 4);
  EXPECT_EQ(core->OpenDriveIndex(), 1);
  EXPECT_EQ(session->Current().cdromUsed, 1);
  EXPECT_EQ(core->Engine().CurrentIndex(), 3) << "the requested track";
  // The Windows form's letter names no drive: the saved one plays.
  core.reset();
  Start("D", 2);
  EXPECT_EQ(core->OpenDriveName(), "/dev/sr1");
  EXPECT_EQ(core->Engine().CurrentIndex(), 1);
}

TEST_F(PlayerCoreTest, NothingToOpenIsAFailureNamingTheSource) {
  // The core is built by hand because Start asserts success, and here a drive outside the list
  // leaves nothing to open.
  core = std::make_unique<PlayerCore>(*session, &database, sources, playback::MakeNullSink(),
                                      PlayerFrontEnd{view, prompter, chooser, &dispatcher}, false, 1);
  CommandLineRequest request;
  request.drive = "/dev/sr7";
  std::string error;
  EXPECT_FALSE(core->Start(request, error));
  EXPECT_NE(error.find("/dev/sr7"), std::string::npos) << error;
  EXPECT_EQ(core->Engine().Device(), nullptr);
  EXPECT_FALSE(core->Engine().AudioDisc());
}

// Index 5 is beyond the two drives: the selection fails and closes the device, yet the index is
// still written to the settings.
TEST_F(PlayerCoreTest, SelectDriveStoresItOpensItAndReadsItsDisc) {
  Start();
  ASSERT_TRUE(core->SelectDrive(1));
  EXPECT_EQ(session->Current().cdromUsed, 1);
  EXPECT_EQ(core->Engine().Device()->Name(), "/dev/sr1");
  EXPECT_EQ(core->OpenDriveIndex(), 1);
  EXPECT_EQ(core->Engine().Disc().TrackCount(), 6) << "the new drive's disc was read";
  EXPECT_EQ(database.Database().Index().Count(), 2u) << "and stored";

  EXPECT_FALSE(core->SelectDrive(5));
  EXPECT_EQ(core->Engine().Device(), nullptr);
  EXPECT_EQ(core->OpenDriveIndex(), -1);
  EXPECT_FALSE(core->Engine().AudioDisc());
  EXPECT_EQ(session->Current().cdromUsed, 5) << "stored as chosen, as the menu did";
}

// What a second start's command line does to the running player, which has drive 0 open, playing
// track 1.
TEST_F(PlayerCoreTest, SecondStartRequests) {
  // One second start, made on a fresh core that is playing track 1 of /dev/sr0.
  struct Case {
    const char* what;
    std::string commandLine;
    std::string drive;  // open afterwards
    int track;          // current, 1-based
    int cdromUsed;
    std::string pending;
    bool seeks;         // the drive was sent somewhere
  };
  // In the image case cdromUsed becomes 2 because the image is appended after the two drives. In
  // the database-file case nothing plays anew; the path only waits as pending.
  const Case cases[] = {
      {"another drive and a track", "play /dev/sr1 3", "/dev/sr1", 3, 1, "", true},
      {"the same drive, another track", "play /dev/sr0 4", "/dev/sr0", 4, 0, "", true},
      {"the track already playing", "play /dev/sr0 1", "/dev/sr0", 1, 0, "", false},
      {"the same drive without a track", "play /dev/sr0", "/dev/sr0", 1, 0, "", false},
      {"a drive letter names the open drive", "play D:\\Track02.cda", "/dev/sr0", 2, 0, "", true},
      {"a drive not in the list is the open one", "play /dev/sr9 2", "/dev/sr0", 2, 0, "", true},
      {"an image joins the drive list", "play /music/disc.cue 2", "/music/disc.cue", 2, 2, "", true},
      {"a database file", "/discs/Mine.dbd", "/dev/sr0", 1, 0, "/discs/Mine.dbd", false},
      {"nothing understood", "hello there", "/dev/sr0", 1, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the image a previous case added, restores the saved drive and clears stale
    // notifications, so each case starts from the same state.
    sources.drives.resize(2);
    session->Change([](settings::Settings& s) { s.cdromUsed = 0; });
    dispatcher.DropPending();
    Start();
    ASSERT_EQ(core->Engine().CurrentIndex(), 0);
    // Clearing the log before the second start leaves only the seeks it caused.
    Drive().ClearLog();
    core->OnSecondStart(c.commandLine);
    EXPECT_EQ(core->OpenDriveName(), c.drive);
    EXPECT_EQ(core->Engine().CurrentIndex() + 1, c.track);
    EXPECT_TRUE(core->Engine().Playing());
    EXPECT_EQ(session->Current().cdromUsed, c.cdromUsed);
    EXPECT_EQ(core->PendingDatabasePath(), c.pending);
    // Only a database file posts a notification, and it stays queued.
    EXPECT_EQ(dispatcher.Pending(), c.pending.empty() ? 0u : 1u) << "the notification is posted, not run";
    const auto& log = Drive().Log();
    // An rfind at position 0 is a prefix test: any log line starting with "seek".
    const bool seeks = std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("seek", 0) == 0; });
    // A change of drive counts as going somewhere, whatever that drive's log holds.
    EXPECT_EQ(seeks || core->OpenDriveName() != "/dev/sr0", c.seeks);
    // The core is reset so that the next case's Start builds a new one.
    core.reset();
  }
}

TEST_F(PlayerCoreTest, ASecondStartClearsPause) {
  // A second start that names a track resumes a paused engine at that track: track 3 gives index
  // 2.
  Start();
  core->Engine().Pause();
  ASSERT_TRUE(core->Engine().Paused());
  core->OnSecondStart("play /dev/sr0 3");
  EXPECT_TRUE(core->Engine().Playing());
  EXPECT_FALSE(core->Engine().Paused());
  EXPECT_EQ(core->Engine().CurrentIndex(), 2);
}

// A command line cut by the second-start buffer could name another disc or file: it is refused
// with a message, and the player goes on as it was.
TEST_F(PlayerCoreTest, ACutSecondStartIsRefusedWithAMessage) {
  Start("/dev/sr0", 2);
  // The true flag marks a command line cut to fit the buffer. A play request and a database path
  // are both refused with a single error, and nothing moves.
  const std::vector<SecondStart> cut = {{"play /dev/sr1 4", true, {}}, {"/home/me/a-long-name.dbd", true, {}}};
  for (const SecondStart& start : cut) {
    prompter.Clear();
    core->OnSecondStart(start);
    EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Error), std::vector<std::string>{kSecondStartTooLongText})
        << start.commandLine;
    EXPECT_EQ(core->OpenDriveName(), "/dev/sr0");
    EXPECT_EQ(core->Engine().CurrentIndex(), 1);
    EXPECT_EQ(core->PendingDatabasePath(), "");
    EXPECT_EQ(dispatcher.Pending(), 0u);
  }
  prompter.Clear();
  // The same play request, uncut, switches to /dev/sr1 at track 4 (index 3) with no prompt.
  core->OnSecondStart(SecondStart{"play /dev/sr1 4", false, {}});
  EXPECT_TRUE(prompter.Calls().empty());
  EXPECT_EQ(core->OpenDriveName(), "/dev/sr1");
  EXPECT_EQ(core->Engine().CurrentIndex(), 3);
}

// A .dbd named by a second start (or the command line) is imported when the notification runs;
// the current disc then shows the titles the import brought.
TEST_F(PlayerCoreTest, TheOpenDatabaseNotificationImportsAndShowsTheNewTitles) {
  Start();
  // Another database holding the disc in the drive, with titles.
  test::ScratchDir other;
  {
    // A second database in another folder, with no pack callback. The scope closes it before the
    // import reads its file.
    PlayerDatabase source(*session, prompter, {}, other.path());
    ASSERT_TRUE(source.Open());
    db::CDisqueObject titled;
    // Copying the playing disc keeps its ids, so the import matches it to the disc in the drive.
    titled.CopyFrom(core->Engine().Disc());
    titled.SaveWhenModified = 0;
    titled.Artist = "Imported Artist";
    titled.Title = "Imported Title";
    titled.Tracks[0].Title = "First";
    ASSERT_TRUE(source.Database().SaveToDatabase(titled));
  }
  ASSERT_NE(view.state.line1, "Imported Artist");
  const std::string handed = (other / db::kDatabaseFileName).string();
  core->OnSecondStart(handed);
  EXPECT_EQ(core->PendingDatabasePath(), handed);
  ASSERT_EQ(dispatcher.Pending(), 1u);
  EXPECT_NE(view.state.line1, "Imported Artist") << "not before the notification runs";
  dispatcher.RunPending();
  EXPECT_EQ(core->PendingDatabasePath(), "");
  // The order comes from the importer: the scanning text from the first worker, the disc count
  // from the mode choice, then the progress text from the second worker.
  EXPECT_EQ(importer.shown, (std::vector<std::string>{db::kImportScanningText, "1 disc(s)", db::kImportProgressText}));
  EXPECT_EQ(view.state.line1, "Imported Artist");
  EXPECT_EQ(view.state.line2, "Imported Title");
  EXPECT_EQ(core->Engine().Disc().Tracks[0].Title, "First");
  EXPECT_TRUE(prompter.Calls().empty());

  // Keep: the disc is in the database already, so nothing changes.
  importer.mode = db::ImportMode::Keep;
  importer.shown.clear();
  {
    PlayerDatabase source(*session, prompter, {}, other.path());
    ASSERT_TRUE(source.Open());
    db::CDisqueObject retitled;
    retitled.CopyFrom(core->Engine().Disc());
    retitled.SaveWhenModified = 0;
    retitled.Artist = "Kept Out";
    ASSERT_TRUE(source.Database().SaveToDatabase(retitled));
  }
  core->OnSecondStart(handed);
  dispatcher.RunPending();
  EXPECT_EQ(importer.shown.size(), 3u);
  EXPECT_EQ(view.state.line1, "Imported Artist");
}

TEST_F(PlayerCoreTest, AnUnimportableFileIsToldAndThePathEmptied) {
  Start();
  const auto junk = dir / "junk.dbd";
  // A .dbd file whose contents are not a database.
  test::WriteFile(junk, "not a database");
  core->OnSecondStart(junk.string());
  dispatcher.RunPending();
  EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Error), std::vector<std::string>{db::kNothingToImportText});
  EXPECT_EQ(core->PendingDatabasePath(), "");
  // One error prompt so far; a second open with no pending path must add none.
  core->OnOpenDatabase();  // nothing pending: nothing happens
  EXPECT_EQ(prompter.Calls().size(), 1u);
}

TEST_F(PlayerCoreTest, ExitStopsUnlessToldNotToAndSavesSettingsAndIndex) {
  // The loop runs once with stopOnClose set and once without. The index file is removed before
  // Exit, so its presence afterwards proves that Exit wrote the changed index.
  for (int stopOnClose : {1, 0}) {
    SCOPED_TRACE(stopOnClose);
    session->Change([&](settings::Settings& s) { s.stopOnClose = stopOnClose; });
    Start("/dev/sr1");
    // Time mode 3, title mode 1 and drive 1 must all reach the next run through the exit save.
    core->Engine().SetTimeMode(3);
    core->Engine().SetTitleMode(1);
    RunTicks(20);
    ASSERT_TRUE(core->Engine().Playing());
    ASSERT_TRUE(database.Database().IndexChanged()) << "the disc met changed the index";
    std::filesystem::remove(database.Database().IndexPath());
    Drive().ClearLog();
    ASSERT_TRUE(core->Exit());
    const auto& log = Drive().Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "stop") > 0, stopOnClose == 1);
    EXPECT_EQ(core->Engine().Playing(), stopOnClose == 0);
    EXPECT_TRUE(std::filesystem::exists(database.Database().IndexPath())) << "the changed index was saved";
    const auto next = NextRun();
    EXPECT_EQ(next->Current().timeMode, 3);
    EXPECT_EQ(next->Current().afficheTitre, 1);
    EXPECT_EQ(next->Current().cdromUsed, 1);
    EXPECT_EQ(next->Current().stopOnClose, stopOnClose);
    EXPECT_TRUE(core->FinishAudio());
    core.reset();
  }
}

// The preferences change the intro length while a disc plays in intro scan: the running engine
// moves on after the new length, not the one it started with.
TEST_F(PlayerCoreTest, AChangeThroughTheSettingsSessionReachesTheRunningEngine) {
  Start();
  // 60 ticks are six simulated seconds: longer than the new intro length, shorter than the
  // original 10.
  core->Engine().SetPlayMode(playback::PlayMode::IntroScan);
  ASSERT_EQ(core->Engine().Settings().dureeIntro, 10);
  // The change reaches the running engine through its settings subscription, with no restart.
  session->Change([](settings::Settings& s) {
    s.dureeIntro = 3;
    s.lineVolume = 4;
  });
  EXPECT_EQ(core->Engine().Settings().dureeIntro, 3);
  EXPECT_EQ(core->Engine().Settings().lineVolume, 4);
  RunTicks(60);
  EXPECT_GE(core->Engine().CurrentIndex(), 1) << "moved on after 4 seconds";
  // The time mode is the engine's own once it runs: a change of the record does not take it away.
  core->Engine().SetTimeMode(2);
  // The engine keeps its own time mode of 2; a later change of the record's time mode leaves it
  // alone.
  session->Change([](settings::Settings& s) { s.timeMode = 5; });
  EXPECT_EQ(core->Engine().Display().timeMode, 2);
}

// A held scan shows the track time; once released, the time mode shown and the one the exit saves
// are the user's again.
TEST_F(PlayerCoreTest, AfterAScanTheTimeModeShownIsTheOneSaved) {
  Start();
  // A press followed by five repeats is a held scan, which shows track time (mode 0) in place of
  // mode 4. After release and a second of ticks, Exit must show and save 4 again.
  core->Engine().SetTimeMode(4);
  core->Engine().NextPressed();
  for (int i = 0; i < 5; ++i) core->Engine().NextRepeat();
  EXPECT_EQ(core->Engine().Display().timeMode, 0) << "the track time while scanning";
  core->Engine().NextReleased();
  RunTicks(10);
  ASSERT_TRUE(core->Exit());
  EXPECT_EQ(core->Engine().Display().timeMode, 4);
  EXPECT_EQ(NextRun()->Current().timeMode, core->Engine().Display().timeMode);
}

TEST_F(PlayerCoreTest, ExitTellsWhenTheSettingsCannotBeSaved) {
  Start();
  // Every settings write fails, so Exit reports failure.
  memory.storage->SetFailWrites(true);
  EXPECT_FALSE(core->Exit());
}

// What the exit could not save is told with its cause: the settings' and the database's own.
TEST_F(PlayerCoreTest, ExitNamesWhyItCouldNotSave) {
  struct Case {
    const char* what;
    bool settingsFail;
    bool indexBusy;     // another program holds the database
    bool indexBlocked;  // a folder stands where the index file goes
    const char* indexCause;
  } cases[] = {
      {"everything saved", false, false, false, ""},
      {"the settings", true, false, false, ""},
      {"the index, busy", false, true, false, db::kDatabaseBusyCause},
      {"the index, not writable", false, false, true, "writing KVCDPlay.dbi failed: Is a directory"},
      {"both", true, false, true, "writing KVCDPlay.dbi failed: Is a directory"},
  };
  // One core serves every case, so a case cleans up whatever the previous case left behind.
  Start();
  database.Database().SetLockWait(50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memory.storage->SetFailWrites(c.settingsFail);
    // Switching between 2 and 3 on each case gives the settings a change to save.
    core->Engine().SetTimeMode(core->Engine().Display().timeMode == 2 ? 3 : 2);  // something to save
    // remove_all also clears the directory that a blocked case left.
    std::filesystem::remove_all(database.Database().IndexPath());
    // A directory standing at the index path makes writing the index fail.
    if (c.indexBlocked) std::filesystem::create_directories(database.Database().IndexPath() / "blocked");
    database.Database().SetIndexChanged(true);
    std::string expected;
    bool saved;
    {
      // The other writer lock lives only across SaveState and is released before the next case.
      std::unique_ptr<db::WriterLock> other;
      if (c.indexBusy) other = std::make_unique<db::WriterLock>(database.Database().DatabasePath());
      saved = core->SaveState();
    }
    // The settings' cause as their store gives it (this memory store gives none).
    if (c.settingsFail) expected = session->LastProblem();
    // Causes join with "; ", settings first. In "both" the memory store gives no settings cause,
    // so expected is the index cause alone, with no separator.
    if (*c.indexCause) expected += (expected.empty() ? "" : "; ") + std::string(c.indexCause);
    EXPECT_EQ(saved, !c.settingsFail && !*c.indexCause);
    EXPECT_EQ(core->LastProblem(), expected);
    // NotSavedText adds ": " and the cause only when there is a cause.
    EXPECT_EQ(NotSavedText(core->LastProblem()), expected.empty()
                                                   ? "the settings or the disc index could not be saved"
                                                   : "the settings or the disc index could not be saved: " + expected);
  }
  // With both faults cleared, Exit succeeds and clears the earlier cause.
  memory.storage->SetFailWrites(false);
  std::filesystem::remove_all(database.Database().IndexPath());
  EXPECT_TRUE(core->Exit());
  EXPECT_EQ(core->LastProblem(), "") << "a cause of an earlier save is not kept";
}

// The disc properties as the window opens them: `edit` stands in for the sheet.
struct PlayListSheet final : playback::DiscEditor {
  // Writes the test's list into the copy and returns ok; false acts as a cancelled sheet.
  bool EditPlayList(db::CDisqueObject& copy) override {
    copy.PlayList = playList;
    return ok;
  }
  std::vector<std::uint32_t> playList;
  bool ok = true;
};

TEST_F(PlayerCoreTest, AnEditOfTheDiscPropertiesIsShownAndSavedAtOnce) {
  PlayListSheet sheet;
  editor = &sheet;
  Start();
  // Loads a fresh object by the playing disc's ids, so the test sees what was stored rather than
  // the engine's copy.
  const auto stored = [this] {
    auto disc = std::make_unique<db::CDisqueObject>();
    disc->CddbId = core->Engine().Disc().CddbId;
    disc->InternalId = core->Engine().Disc().InternalId;
    EXPECT_TRUE(database.Database().LoadFromDatabase(*disc));
    return disc;
  };
  // An edit that returns false changes neither the engine's disc nor the stored one.
  EXPECT_FALSE(core->EditDiscProperties([](db::CDisqueObject& copy) {
    copy.Artist = "Cancelled";
    return false;
  }));
  EXPECT_EQ(core->Engine().Disc().Artist, "");
  EXPECT_EQ(stored()->Artist, "");

  EXPECT_TRUE(core->EditDiscProperties([](db::CDisqueObject& copy) {
    copy.Artist = "Edited";
    copy.Tracks[1].Title = "Two";
    return true;
  }));
  EXPECT_EQ(view.state.line1, "Edited");
  // Modified is back to 0 because the edit was saved as soon as it was made.
  EXPECT_EQ(core->Engine().Disc().Modified, 0);
  EXPECT_EQ(stored()->Artist, "Edited");
  EXPECT_EQ(stored()->Tracks[1].Title, "Two");

  // The custom play list commands save what their sheet changed.
  prompter.answer = true;
  sheet.playList = {4, 2};
  core->CustomPlayList();
  EXPECT_TRUE(core->Engine().CustomMode());
  EXPECT_EQ(stored()->PlayList, (std::vector<std::uint32_t>{4, 2}));
  sheet.playList = {1};
  core->EditCustomPlayList();
  EXPECT_EQ(stored()->PlayList, (std::vector<std::uint32_t>{1}));
  // A cancelled sheet keeps the stored list at {1}.
  sheet.ok = false;
  sheet.playList = {3};
  core->EditCustomPlayList();
  EXPECT_EQ(stored()->PlayList, (std::vector<std::uint32_t>{1}));

  // Without an audio disc there is nothing to edit.
  Drive().Remove();
  RunTicks(20);
  bool opened = false;
  EXPECT_FALSE(core->EditDiscProperties([&](db::CDisqueObject&) { return opened = true; }));
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace kv::app
