// "&Batch Query CDDB..." as the player runs it: the introduction, the run dialog over a database of
// 30 discs against our gateway on 127.0.0.1, its result lines and step marks, Stop with its
// question, and the player storing discs through the same database meanwhile.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "player/app/player_core.h"
#include "player/dialogs/cddb/cddb_commands.h"
#include "player/dialogs/cddb/match_choice_dialog.h"
#include "player/playback/audio_sink.h"
#include "tests/app/app_fixture.h"
#include "tests/cddb_ui/cddb_ui_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/queue_dispatcher.h"

namespace kv::dialogs {
namespace {

using app::testing::MemorySettings;
using Marks = std::vector<StageMark>;

// A disc of the shelf: 2 to 5 tracks of 2 minutes and 4 s × its number; discs of as many tracks
// differ by half a minute or more, so the gateway never takes one for a close match of another.
struct ShelfDisc {
  playback::TableOfContents toc;
  std::int32_t id = 0;
  std::int32_t seconds = 0;
};

ShelfDisc MakeShelfDisc(int i) {
  ShelfDisc d;
  const int tracks = 2 + i % 4;
  const int trackFrames = 9000 + i * 300;
  for (int t = 0; t < tracks; ++t) {
    d.toc.trackOffsets.push_back(150 + t * trackFrames);
    d.toc.trackIsAudio.push_back(true);
  }
  d.toc.leadOut = 150 + tracks * trackFrames;
  db::CDisqueObject disc;
  test::FillDisc(disc, d.toc.trackOffsets, d.toc.leadOut);
  d.id = disc.CddbId;
  d.seconds = disc.DiscLength;
  return d;
}

std::string Hex(std::int32_t id) { return test::IdText(id); }
// As the requests write it.
std::string HexUpper(std::int32_t id) {
  std::string text = Hex(id);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A database in a scratch folder, our gateway, the commands' context, and what the dialogs showed.
struct BatchWorld {
  BatchWorld() {
    ui::test::App();
    EXPECT_TRUE(database.Open());
  }
  // Discs 0 .. count-1 of the shelf, blank where `blank(i)`, titled otherwise.
  void Shelve(int count, const std::function<bool(int)>& blank) {
    for (int i = 0; i < count; ++i) {
      const ShelfDisc d = MakeShelfDisc(i);
      db::CDisqueObject disc;
      disc.SaveWhenModified = 0;
      test::FillDisc(disc, d.toc.trackOffsets, d.toc.leadOut);
      if (!blank(i)) {
        disc.Title = "Shelved " + std::to_string(i);
        disc.Tracks[0].Title = "Kept " + std::to_string(i);
      }
      ASSERT_TRUE(database.Database().SaveToDatabase(disc));
      shelf.push_back(d);
      if (blank(i)) blankIds.insert(d.id);
    }
    ASSERT_TRUE(database.SaveIndexIfChanged());
  }
  // The blank discs in the order the batch takes them (the index order).
  std::vector<ShelfDisc> BlankInRunOrder() {
    std::vector<ShelfDisc> order;
    const db::DiscIndex& index = database.Database().Index();
    for (std::size_t i = 0; i < index.Count(); ++i)
      for (const ShelfDisc& d : shelf)
        if (d.id == index.ViewAt(i).CddbId && blankIds.count(d.id)) order.push_back(d);
    return order;
  }
  // The gateway's entry for a shelf disc: "Artist <id> / Album <id>", its first track titled.
  void Serve(const ShelfDisc& d) {
    std::vector<int> offsets(d.toc.trackOffsets.begin(), d.toc.trackOffsets.end());
    gateway.AddEntry("rock", Hex(d.id),
                     test::Entry(offsets, d.seconds,
                                 "DTITLE=Artist " + Hex(d.id) + " / Album " + Hex(d.id) + "\nTTITLE0=First of " +
                                     Hex(d.id) + "\n"));
  }
  void StartGateway() {
    ASSERT_TRUE(gateway.Start());
    session->Change([this](settings::Settings& s) {
      s.cddbAutoConnect = 0;  // the player's own lookups stay out of the way
      s.cddbSite = "cddb.test";
      s.useProxy = 1;
      s.proxyAddress = "127.0.0.1";
      s.proxyPort = gateway.Port();
    });
  }
  // A shelf disc as the database files hold it now (opened anew, as the next run would).
  std::unique_ptr<db::CDisqueObject> Stored(std::int32_t id) {
    app::PlayerDatabase next(*session, prompter, {}, dir.path());
    EXPECT_TRUE(next.OpenForReading());
    auto disc = std::make_unique<db::CDisqueObject>();
    disc->SaveWhenModified = 0;
    disc->CddbId = id;
    if (!next.Database().LoadFromDatabase(*disc)) return nullptr;
    return disc;
  }
  bool Requested(const std::string& words) {
    for (const std::string& r : gateway.Requests())
      if (r.find(words) != std::string::npos) return true;
    return false;
  }

  // What the run dialog showed when it had ended.
  struct Ended {
    bool finished = false;
    QString lines;
    Marks marks;
    int progress = -1;
    QString button;
  };
  // Answers the introduction with "Query Now >>"; `whileRunning` runs once the run dialog shows;
  // then the dialog is awaited to its end, noted and closed.
  void AnswerTheDialogs(std::function<void(CBatchQueryDialog&)> whileRunning = {}) {
    test::WhenModalShows<CBatchIntroDialog>(QStringLiteral("batchIntro"),
                                            [](CBatchIntroDialog& intro) { intro.QueryNowButton().click(); });
    test::WhenModalShows<CBatchQueryDialog>(QStringLiteral("batchQuery"), [this, whileRunning](CBatchQueryDialog& d) {
      if (whileRunning) whileRunning(d);
      test::WaitUntil([&d] { return d.Finished(); }, 60000);
      ended = {d.Finished(), d.ResultText(), d.Marks(), d.ShownProgress(), d.Button().text()};
      d.Button().click();  // Close (or Stop, answered Yes, should the run hang)
    });
  }

  MemorySettings memory;
  std::unique_ptr<app::SettingsSession> session = memory.Open();
  test::FakePrompter prompter;
  test::ScratchDir dir;
  app::PlayerDatabase database{*session, prompter, {}, dir.path()};
  test::CddbGateway gateway;
  const app::CddbSiteLists lists;
  CddbCommandsContext context{*session, prompter, lists, &database};
  std::vector<ShelfDisc> shelf;
  std::set<std::int32_t> blankIds;
  BatchJob job;
  Ended ended;
};

struct BatchWindow : ::testing::Test, BatchWorld {};

TEST(BatchStepMarksTest, ArrowOnTheRunningStepChecksOnTheStepsDone) {
  const StageMark N = StageMark::None, C = StageMark::Arrow, D = StageMark::Check;
  struct Case {
    int step;
    bool finished, failed;
    Marks marks;
  };
  const Case cases[] = {
      {0, false, false, {C, N, N}},  // scanning
      {1, false, false, {D, C, N}},  // querying
      {2, false, false, {D, D, C}},  // the pause before the end
      {3, true, false, {D, D, D}},   // completed
      {0, true, false, {D, N, N}},   // no blank disc: the scan was all there was to do
      {1, true, true, {D, C, N}},    // failed at a disc: the arrow stays where it stopped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << (c.finished ? " finished" : "") << (c.failed ? " failed" : ""));
    EXPECT_EQ(BatchStepMarks(c.step, c.finished, c.failed), c.marks);
  }
}

// 30 discs, 20 of them blank; every other blank disc is on the server, the rest answer 202. In the
// second case the read of the 15th blank disc gets a server error: the run stops there with the
// error lines, the discs found before it stay stored and the later ones are not asked for.
TEST(BatchWindowRun, ThirtyDiscsTwentyBlankFoundNotFoundAndAServerError) {
  struct Case {
    const char* what;
    int failAt;  // run position of the disc whose read gets "402 Server error.", or -1
  };
  for (const Case c : {Case{"every disc reached", -1}, Case{"server error at the 15th blank disc", 14}}) {
    SCOPED_TRACE(c.what);
    BatchWorld w;  // each case in a database and on a gateway of its own
    w.Shelve(30, [](int i) { return i % 3 != 2; });
    const std::vector<ShelfDisc> order = w.BlankInRunOrder();
    ASSERT_EQ(order.size(), 20u);
    for (std::size_t j = 0; j < order.size(); j += 2) w.Serve(order[j]);
    if (c.failAt >= 0) w.gateway.AddReadFault(Hex(order[static_cast<std::size_t>(c.failAt)].id), "402 Server error.");
    w.StartGateway();
    w.AnswerTheDialogs();
    ASSERT_TRUE(RunBatchQueryCommand(w.context, nullptr, &w.job));
    EXPECT_TRUE(w.ended.finished);
    EXPECT_EQ(w.ended.button, QStringLiteral("Close"));

    const std::size_t asked = c.failAt < 0 ? order.size() : static_cast<std::size_t>(c.failAt) + 1;
    int found = 0, notFound = 0;
    for (std::size_t j = 0; j < order.size(); ++j) {
      SCOPED_TRACE(testing::Message() << "blank disc " << j << " " << Hex(order[j].id));
      const auto stored = w.Stored(order[j].id);
      ASSERT_NE(stored, nullptr);
      const bool served = j % 2 == 0;
      EXPECT_EQ(w.Requested("cmd=cddb+query+" + HexUpper(order[j].id)), j < asked);
      if (j < asked && served && static_cast<int>(j) != c.failAt) {
        ++found;
        EXPECT_EQ(stored->Artist, "Artist " + Hex(order[j].id));
        EXPECT_EQ(stored->Title, "Album " + Hex(order[j].id));
        EXPECT_EQ(stored->Tracks[0].Title, "First of " + Hex(order[j].id));
        EXPECT_EQ(stored->Category, "rock");
        EXPECT_EQ(stored->CddbServer, "cddb.test");
      } else {
        if (j < asked && !served) ++notFound;
        EXPECT_TRUE(cddb::IsBlankDisc(*stored));
      }
    }
    for (const ShelfDisc& d : w.shelf) {
      if (w.blankIds.count(d.id)) continue;
      const auto stored = w.Stored(d.id);
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(stored->Tracks[0].Title.rfind("Kept ", 0), 0u) << "a titled disc is left alone";
      EXPECT_FALSE(w.Requested("+" + HexUpper(d.id)));
    }
    EXPECT_EQ(w.job.counters.found.load(), 20);
    EXPECT_EQ(w.job.counters.updated.load(), found);
    EXPECT_EQ(w.job.counters.notFound.load(), notFound);
    char counts[64];
    std::snprintf(counts, sizeof counts, "%d Disc(s) updated, %d not found.", found, notFound);
    if (c.failAt < 0) {
      EXPECT_EQ(found, 10);
      EXPECT_EQ(w.job.block.result.load(), cddb::kBatchSuccess);
      EXPECT_EQ(w.ended.lines, QStringLiteral("Batch CDDB Query successfully completed.\n") + QString::fromLatin1(counts));
      EXPECT_EQ(w.ended.marks, (Marks{StageMark::Check, StageMark::Check, StageMark::Check}));
      EXPECT_EQ(w.ended.progress, 100);
    } else {
      EXPECT_EQ(found, 7);
      EXPECT_EQ(w.job.block.result.load(), cddb::kBatchFailed);
      char second[160];
      std::snprintf(second, sizeof second,
                    "The CDDB server answered without a usable entry for disc %08X. Please try again later.",
                    static_cast<std::uint32_t>(order[static_cast<std::size_t>(c.failAt)].id));
      // Under the error line, what the server said: its error is shown as one.
      EXPECT_EQ(w.ended.lines, QStringLiteral("Error While Performing Batch CDDB Query (see below)\n") +
                                   QString::fromLatin1(second) +
                                   QStringLiteral("\nThe read is not understood: the server answered "
                                                  "\"402 Server error.\"."));
      EXPECT_EQ(w.ended.marks, (Marks{StageMark::Check, StageMark::Arrow, StageMark::None}));
      EXPECT_EQ(w.ended.progress, 50 + 40 * c.failAt / 20);
    }
    EXPECT_TRUE(w.prompter.Calls().empty()) << "the dialog tells it all";
  }
}

TEST_F(BatchWindow, ADatabaseWithoutBlankDiscsIsUpToDate) {
  Shelve(5, [](int) { return false; });
  StartGateway();
  AnswerTheDialogs();
  ASSERT_TRUE(RunBatchQueryCommand(context, nullptr, &job));
  EXPECT_EQ(ended.lines, QStringLiteral("No Disc to Process. Your Database is Up to Date."));
  EXPECT_EQ(ended.progress, 100);
  EXPECT_EQ(ended.marks, (Marks{StageMark::Check, StageMark::None, StageMark::None}));
  EXPECT_TRUE(gateway.Requests().empty());
}

TEST_F(BatchWindow, CancelInTheIntroductionRunsNothing) {
  Shelve(3, [](int) { return true; });
  StartGateway();
  int saves = 0;
  context.saveCurrentDisc = [&saves] { ++saves; };
  // A worker that starts resets the counters and the progress: these would not stay.
  job.counters.found = 99;
  job.block.progress = -1;
  bool shown = false;
  QString queryNow, cancel;
  test::WhenModalShows<CBatchIntroDialog>(QStringLiteral("batchIntro"), [&](CBatchIntroDialog& intro) {
    shown = true;
    queryNow = intro.QueryNowButton().text();
    QPushButton* cancelButton = intro.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    cancel = cancelButton->text();
    cancelButton->click();
  });
  EXPECT_FALSE(RunBatchQueryCommand(context, nullptr, &job));
  EXPECT_TRUE(shown);
  EXPECT_EQ(queryNow, QStringLiteral("&Query Now >>"));
  EXPECT_EQ(cancel.remove(QLatin1Char('&')), QStringLiteral("Cancel"));
  EXPECT_EQ(job.counters.found.load(), 99) << "no worker ran";
  EXPECT_EQ(job.block.progress.load(), -1) << "no worker ran";
  EXPECT_EQ(saves, 0) << "the current disc is saved only for a run";
  EXPECT_TRUE(gateway.Requests().empty());
}

// Stop while the server is slow to answer the 9th blank disc: No lets the run go on, Yes stops it;
// the dialog then closes by itself, the discs found before stay stored, the others stay blank.
TEST_F(BatchWindow, StopInTheMiddleAsksThenKeepsTheDiscsFound) {
  Shelve(30, [](int i) { return i % 3 != 2; });
  const std::vector<ShelfDisc> order = BlankInRunOrder();
  for (const ShelfDisc& d : order) Serve(d);
  const ShelfDisc& slow = order[8];
  gateway.AddReadFault(Hex(slow.id), "stall");
  StartGateway();
  prompter.askAnswers = {false, true};
  bool stillRunningAfterNo = false;
  Marks marksWhileSlow;
  QStringList stepTexts;
  QString buttonWhileRunning, buttonAfterYes;
  bool enabledAfterYes = true;
  test::WhenModalShows<CBatchIntroDialog>(QStringLiteral("batchIntro"),
                                          [](CBatchIntroDialog& intro) { intro.QueryNowButton().click(); });
  test::WhenModalShows<CBatchQueryDialog>(QStringLiteral("batchQuery"), [&](CBatchQueryDialog& d) {
    EXPECT_TRUE(test::WaitUntil([&] { return Requested("cmd=cddb+read+rock+" + HexUpper(slow.id)); }, 30000));
    test::WaitUntil([] { return false; }, 250);  // a tick of the dialog's timer
    marksWhileSlow = d.Marks();
    for (int i = 0; i < 3; ++i) stepTexts << d.findChild<QLabel*>(QStringLiteral("step%1").arg(i))->text();
    buttonWhileRunning = d.Button().text();
    d.Button().click();  // No
    test::WaitUntil([] { return false; }, 250);
    stillRunningAfterNo = d.isVisible() && !d.Finished() && d.Button().isEnabled() && !job.block.cancel.load();
    d.Button().click();  // Yes
    buttonAfterYes = d.Button().text();
    enabledAfterYes = d.Button().isEnabled();
  });
  ASSERT_TRUE(RunBatchQueryCommand(context, nullptr, &job));
  EXPECT_EQ(prompter.Texts(test::FakePrompter::Kind::Ask),
            (std::vector<std::string>{cddb::kBatchStopQuestion, cddb::kBatchStopQuestion}));
  EXPECT_TRUE(stillRunningAfterNo);
  EXPECT_EQ(stepTexts, (QStringList{QStringLiteral("Scanning Local Database for \"Blank\" Discs"),
                                    QStringLiteral("Query CDDB for Each Found Disc"),
                                    QStringLiteral("Updating Local Database")}));
  EXPECT_EQ(buttonWhileRunning, QStringLiteral("Stop"));
  EXPECT_EQ(buttonAfterYes, QStringLiteral("Stop"));
  EXPECT_FALSE(enabledAfterYes) << "Stop is disabled once the stop is confirmed";
  EXPECT_EQ(marksWhileSlow, (Marks{StageMark::Check, StageMark::Arrow, StageMark::None}));
  EXPECT_EQ(job.block.result.load(), cddb::kBatchStopped);
  EXPECT_EQ(job.counters.updated.load(), 8);
  for (std::size_t j = 0; j < order.size(); ++j) {
    SCOPED_TRACE(testing::Message() << "blank disc " << j);
    const auto stored = Stored(order[j].id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(cddb::IsBlankDisc(*stored), j >= 8);
    EXPECT_EQ(Requested("cmd=cddb+query+" + HexUpper(order[j].id)), j <= 8);
  }
}

// A player on one drive, its timer driven by the test.
struct Player {
  // `lookupChooser`: the player looks discs up itself (as "CddbAutoConnect" says) and chooses with
  // it; none: the player makes no lookup of its own.
  Player(BatchWorld& world, const playback::TableOfContents& disc, cddb::MatchChooser* lookupChooser = nullptr) {
    sources.drives = {{"/dev/sr0", disc}};
    core = std::make_unique<app::PlayerCore>(
        *world.session, &world.database, sources, playback::MakeNullSink(),
        app::PlayerFrontEnd{view, world.prompter, lookupChooser ? *lookupChooser : chooser, &dispatcher},
        lookupChooser != nullptr, 1);
    std::string error;
    EXPECT_TRUE(core->Start({}, error)) << error;
    world.context.saveCurrentDisc = [this] { core->Engine().SaveDiscIfModified(); };
    world.context.reloadCurrentDisc = [this] { core->Engine().ReloadDisc(); };
  }
  void Tick() {
    sources.Last()->AdvanceMilliseconds(100);
    core->Tick();
  }
  app::testing::FakeSources sources;
  app::testing::FakeView view;
  cddb::NthMatchChooser chooser{1};
  test::QueueDispatcher dispatcher;
  std::unique_ptr<app::PlayerCore> core;
};

// The player goes on while the batch runs: its timer ticks and discs put in are stored through
// the same database, one of them while the batch waits for a choice. Nothing is lost: every disc
// the player stored and every disc the batch filled is in the database afterwards.
TEST_F(BatchWindow, ThePlayerStoresDiscsWhileTheBatchWrites) {
  Shelve(30, [](int i) { return i % 3 != 2; });
  const std::vector<ShelfDisc> order = BlankInRunOrder();
  for (std::size_t j = 0; j < order.size(); ++j)
    if (j != 6) Serve(order[j]);
  // The 7th blank disc has three close matches instead: the batch asks, the player stores a disc.
  db::CDisqueObject choiceDisc;
  test::FillDisc(choiceDisc, order[6].toc.trackOffsets, order[6].toc.leadOut);
  test::AddCloseMatches(gateway, choiceDisc);
  StartGateway();

  const ShelfDisc& playing = order[15];
  Player player(*this, playing.toc);
  playback::SimulatedDrive& drive = *player.sources.Last();
  // New discs the player meets during the run (longer than any of the shelf).
  std::vector<ShelfDisc> newDiscs;
  for (int i = 40; i < 46; ++i) newDiscs.push_back(MakeShelfDisc(i));
  std::size_t inserted = 0;
  bool newDiscIn = false;
  const auto indexCount = [this] { return database.Owner().Run([](db::Database& d) { return d.Index().Count(); }); };
  // The last new disc is kept for the choice, however slowly the batch gets there.
  const auto swap = [&](bool forTheChoice) {
    if (!newDiscIn && inserted + (forTheChoice ? 0 : 1) < newDiscs.size()) {
      drive.Insert(newDiscs[inserted++].toc);
      newDiscIn = true;
    } else {
      drive.Insert(playing.toc);
      newDiscIn = false;
    }
  };
  // The window's timer, faster; every 12 ticks the next new disc goes in, or the first one back.
  int ticks = 0, ticksWhileRunning = 0;
  bool running = false;
  std::set<std::int32_t> met;  // the discs the player read (a disc put in and out at once may be missed)
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    player.Tick();
    met.insert(player.core->Engine().Disc().CddbId);
    if (running) ++ticksWhileRunning;
    if (++ticks % 12 == 0) swap(false);
  });
  ticker.start();

  std::size_t storedDuringChoice = 0;
  test::WhenModalShows<CMatchChoiceDialog>(QStringLiteral("matchChoice"), [&](CMatchChoiceDialog& choice) {
    ticker.stop();
    if (newDiscIn) swap(true);
    const std::size_t before = indexCount();
    swap(true);
    test::WaitUntil([&] {
      player.Tick();
      return indexCount() > before;
    });
    storedDuringChoice = indexCount() - before;
    met.insert(player.core->Engine().Disc().CddbId);
    ticker.start();
    choice.List().setCurrentRow(1);
    choice.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  AnswerTheDialogs([&](CBatchQueryDialog&) { running = true; });
  ASSERT_TRUE(RunBatchQueryCommand(context, nullptr, &job));
  running = false;
  ticker.stop();
  // The index goes to its file as at the player's exit (the player may have stored a disc after
  // the batch saved it).
  ASSERT_TRUE(database.SaveIndexIfChanged());

  EXPECT_EQ(ended.lines, QStringLiteral("Batch CDDB Query successfully completed.\n20 Disc(s) updated, 0 not found."));
  EXPECT_EQ(storedDuringChoice, 1u);
  EXPECT_GT(ticksWhileRunning, 0) << "the player's timer ran during the batch";
  std::size_t newMet = 0;
  for (const ShelfDisc& d : newDiscs) {
    if (!met.count(d.id)) continue;
    ++newMet;
    EXPECT_NE(Stored(d.id), nullptr) << "new disc " << Hex(d.id);
  }
  EXPECT_GE(newMet, 1u);
  for (std::size_t j = 0; j < order.size(); ++j) {
    const auto stored = Stored(order[j].id);
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(cddb::IsBlankDisc(*stored)) << "blank disc " << j;
  }
  EXPECT_EQ(Stored(order[6].id)->Artist, "Second Artist") << "the match chosen";
  EXPECT_EQ(Stored(playing.id)->Artist, "Artist " + Hex(playing.id));
}

// The player's lookup worker waits in its choice until the test lets it go, then takes the third.
class HeldChooser : public cddb::MatchChooser {
 public:
  std::string Choose(const std::vector<std::string>& lines) override {
    asked = true;
    for (int i = 0; i < 3000 && !release.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return lines.size() > 3 ? lines[3] : std::string();
  }
  std::atomic<bool> asked{false};
  std::atomic<bool> release{false};
};

// The player's automatic lookup of the disc in the drive is running when the batch starts; it
// stores its titles after the batch listed the disc as blank and before the batch has its entry
// (the batch waits for the user's choice). The player's titles stay; the batch leaves the disc.
TEST_F(BatchWindow, TitlesThePlayerStoresDuringTheRunAreKept) {
  Shelve(3, [](int) { return true; });
  const std::vector<ShelfDisc> order = BlankInRunOrder();
  Serve(order[0]);
  Serve(order[2]);
  const ShelfDisc& inDrive = order[1];
  db::CDisqueObject closeTo;
  test::FillDisc(closeTo, inDrive.toc.trackOffsets, inDrive.toc.leadOut);
  test::AddCloseMatches(gateway, closeTo);  // First, Second and Third Artist
  StartGateway();
  session->Change([](settings::Settings& s) { s.cddbAutoConnect = 1; });

  HeldChooser playerChoice;
  Player player(*this, inDrive.toc, &playerChoice);
  struct LetGo {
    HeldChooser& chooser;
    ~LetGo() { chooser.release = true; }  // before the player ends, whatever happens
  } letGo{playerChoice};
  const auto storedArtist = [this](std::int32_t id) {
    db::CDisqueObject disc;
    disc.SaveWhenModified = 0;
    disc.CddbId = id;
    return database.Owner().LoadFromDatabase(disc) ? disc.Artist : std::string("(none)");
  };
  ASSERT_TRUE(test::WaitUntil([&] {
    player.Tick();
    return playerChoice.asked.load();
  })) << "the player's lookup asks for its choice";

  bool playerStored = false;
  test::WhenModalShows<CMatchChoiceDialog>(QStringLiteral("matchChoice"), [&](CMatchChoiceDialog& choice) {
    // The batch listed the disc and waits here: the player's lookup ends and stores its titles.
    playerChoice.release = true;
    playerStored = test::WaitUntil([&] {
      player.Tick();
      return storedArtist(inDrive.id) == "Third Artist";
    });
    choice.List().setCurrentRow(0);  // the batch takes "First Artist"
    choice.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  AnswerTheDialogs();
  ASSERT_TRUE(RunBatchQueryCommand(context, nullptr, &job));
  ASSERT_TRUE(database.SaveIndexIfChanged());

  EXPECT_TRUE(playerStored);
  EXPECT_EQ(ended.lines, QStringLiteral("Batch CDDB Query successfully completed.\n2 Disc(s) updated, 0 not "
                                        "found.\n1 Disc(s) got titles in the player meanwhile and were kept as "
                                        "they are."));
  EXPECT_EQ(job.counters.kept.load(), 1);
  const auto stored = Stored(inDrive.id);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Artist, "Third Artist") << "the player's titles";
  EXPECT_EQ(stored->Tracks[0].Title, "Third Album 1");
  EXPECT_EQ(player.core->Engine().Disc().Artist, "Third Artist");
  EXPECT_EQ(Stored(order[0].id)->Artist, "Artist " + Hex(order[0].id));
  EXPECT_EQ(Stored(order[2].id)->Artist, "Artist " + Hex(order[2].id));
}

// The disc in the drive was one of the blank discs: after the run the player shows its titles.
TEST_F(BatchWindow, TheDiscInTheDriveShowsWhatTheBatchFound) {
  Shelve(3, [](int) { return true; });
  for (const ShelfDisc& d : shelf) Serve(d);
  StartGateway();
  Player player(*this, shelf[1].toc);
  EXPECT_EQ(player.core->Engine().Disc().Artist, "");
  AnswerTheDialogs();
  ASSERT_TRUE(RunBatchQueryCommand(context, nullptr, &job));
  EXPECT_EQ(ended.lines, QStringLiteral("Batch CDDB Query successfully completed.\n3 Disc(s) updated, 0 not found."));
  EXPECT_EQ(player.core->Engine().Disc().Artist, "Artist " + Hex(shelf[1].id));
  EXPECT_EQ(player.core->Engine().Disc().Tracks[0].Title, "First of " + Hex(shelf[1].id));
  const std::string shown = player.view.state.line1 + "|" + player.view.state.line2;
  EXPECT_NE(shown.find("Album " + Hex(shelf[1].id)), std::string::npos) << shown;
}

}  // namespace
}  // namespace kv::dialogs
