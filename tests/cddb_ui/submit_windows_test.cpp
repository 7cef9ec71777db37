// "Submit to CDDB..." as the player runs it, from the player window and from the disc properties,
// with the mail received by a real SMTP server (aiosmtpd on 127.0.0.1:25): the parameter check and
// the preferences, the disc's checks, the confirmation, the progress dialog, the new revision in the
// database, and the clipboard copy with Ctrl held.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdio>

#include "player/app/player_core.h"
#include "player/cddb/submission.h"
#include "player/cddb/xmcd.h"
#include "player/dialogs/cddb/cddb_commands.h"
#include "player/dialogs/cddb/submit_dialogs.h"
#include "player/dialogs/preferences/cddb_sending_page.h"
#include "player/dialogs/preferences/preferences_command.h"
#include "player/dialogs/properties/general_page.h"
#include "player/dialogs/properties/player_disc_editor.h"
#include "player/dialogs/properties/tracks_page.h"
#include "player/playback/audio_sink.h"
#include "player/ui/qt_text.h"
#include "tests/app/app_fixture.h"
#include "tests/cddb_ui/cddb_ui_fixture.h"
#include "tests/net/loopback_server.h"
#include "tests/net/python_servers.h"
#include "tests/properties_ui/sheet_fixture.h"
#include "tests/support/fake_prompter.h"
#include "tests/support/queue_dispatcher.h"
#include "tests/support/test_support.h"
#include "tests/ui/qt_test_app.h"

namespace kv::dialogs {
namespace {

using Kind = kv::test::FakePrompter::Kind;
using Texts = std::vector<std::string>;

std::string SubjectOf(const db::CDisqueObject& disc) {
  char subject[64];
  std::snprintf(subject, sizeof subject, "Subject: cddb %s %08x\r\n", disc.Category.c_str(),
                static_cast<std::uint32_t>(disc.CddbId));
  return subject;
}

// The xmcd entry of a received mail: what follows the header, without the line that ends the data.
std::string EntryOf(const std::string& mail) {
  const std::size_t body = mail.find("\r\n\r\n");
  if (body == std::string::npos || mail.size() < body + 6) return {};
  return mail.substr(body + 4, mail.size() - body - 6);
}

struct SubmitWindows : ::testing::Test {
  SubmitWindows() {
    ui::test::App();
    session->Change([](settings::Settings& s) {
      s.cddbAutoConnect = 0;  // no lookups
      s.smtpHost = "127.0.0.1";
      s.email = "me@example.org";
    });
    sources.drives = {{"/dev/sr0", app::testing::Disc(3)}};
    EXPECT_TRUE(database.Open());
    core = std::make_unique<app::PlayerCore>(*session, &database, sources, playback::MakeNullSink(),
                                             app::PlayerFrontEnd{view, prompter, chooser, &dispatcher, nullptr, &editor},
                                             false, 1);
    std::string error;
    EXPECT_TRUE(core->Start({}, error)) << error;
    SetRememberedSheetPage(SheetPage::General);
    // Every confirmation that shows is noted and answered as the test says.
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<CSubmitConfirmDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible() || dialog->result() != 0) return;
      confirmations.push_back({dialog->Shown("title"), dialog->Shown("artist"), dialog->Shown("category")});
      QPushButton* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
      confirmWindows.push_back(dialog->windowTitle() + QLatin1Char('|') + dialog->SubmitButton().text() +
                               QLatin1Char('|') + (cancel ? cancel->text().remove(QLatin1Char('&')) : QString()));
      dialog->setResult(-1);  // answered: not noted twice
      if (submitOnConfirm)
        dialog->SubmitButton().click();
      else
        dialog->reject();
    });
    watcher.start();
  }
  // Gives the disc in the drive its texts, as the disc properties would (stored at once).
  void FillTheDisc(const std::string& category) {
    ASSERT_TRUE(core->EditDiscProperties([&category](db::CDisqueObject& disc) {
      disc.Title = "Harbour Lights";
      disc.Artist = "The Lanterns";
      disc.Category = category;
      disc.Tracks[0].Title = "Caf\xE9 at Dawn";
      disc.Tracks[2].Title = "Last Ferry";
      return true;
    }));
  }
  // The disc in the drive as the database holds it now; `files`: as its files hold it (opened anew,
  // as the next run would).
  std::unique_ptr<db::CDisqueObject> Stored(bool files = false) {
    app::PlayerDatabase next(*session, prompter, {}, dir.path());
    if (files) {
      EXPECT_TRUE(next.OpenForReading());
    }
    auto disc = std::make_unique<db::CDisqueObject>();
    disc->SaveWhenModified = 0;
    disc->CddbId = core->Engine().Disc().CddbId;
    disc->InternalId = core->Engine().Disc().InternalId;
    EXPECT_TRUE(files ? next.Database().LoadFromDatabase(*disc) : database.Owner().LoadFromDatabase(*disc));
    return disc;
  }
  bool NothingSent() { return sink.Mails(1, std::chrono::milliseconds(300)).empty(); }

  app::testing::MemorySettings memory;
  std::unique_ptr<app::SettingsSession> session = memory.Open();
  kv::test::FakePrompter prompter;
  kv::test::ScratchDir dir;
  app::PlayerDatabase database{*session, prompter, {}, dir.path()};
  app::testing::FakeSources sources;
  app::testing::FakeView view;
  cddb::NthMatchChooser chooser{1};
  kv::test::QueueDispatcher dispatcher;
  const app::CddbSiteLists lists;
  CddbCommandsContext context{*session, prompter, lists, &database};
  PlayerDiscEditor editor{DiscPropertiesContext{prompter, {}, QColor(255, 0, 0), {}, SheetCddbSubmit(context)},
                          nullptr};
  std::unique_ptr<app::PlayerCore> core;
  kv::test::SmtpSink sink{25};
  QTimer watcher;
  bool submitOnConfirm = true;
  std::vector<std::array<QString, 3>> confirmations;
  QStringList confirmWindows;  // each confirmation's title, submit button and cancel button
};

// The sheet's texts are submitted as shown; the mail carries the entry byte for byte with the next
// revision, which the working copy keeps and the sheet's OK stores with the other changes.
TEST_F(SubmitWindows, TheSheetMailsItsEntryAndOkStoresTheNextRevision) {
  ASSERT_TRUE(sink.Start()) << sink.Log();
  db::CDisqueObject submitted;
  QString titleShownAfter;
  test::WhenSheetShows([&](DiscPropertiesSheet& sheet) {
    sheet.General().TitleBox().setText(QStringLiteral("Harbour Lights "));
    sheet.General().ArtistBox().setText(QStringLiteral("The Lanterns"));
    sheet.General().CategoryBox().setCurrentIndex(sheet.General().CategoryBox().findText(QStringLiteral("folk")));
    sheet.Tracks().SelectTrack(0);
    test::TypeText(&sheet.Tracks().TitleBox(), QStringLiteral(u"Caf\u00E9 at Dawn"));
    QTest::mouseClick(&sheet.SubmitButton(), Qt::LeftButton);
    submitted.CopyFrom(sheet.WorkingCopy());
    titleShownAfter = sheet.General().TitleBox().text();
    sheet.accept();
  });
  ASSERT_TRUE(editor.EditCurrentDisc(*core));

  ASSERT_EQ(confirmations.size(), 1u);
  EXPECT_EQ(confirmations[0], (std::array<QString, 3>{QStringLiteral("Harbour Lights"),
                                                      QStringLiteral("The Lanterns"), QStringLiteral("folk")}));
  EXPECT_EQ(titleShownAfter, QStringLiteral("Harbour Lights")) << "trimmed by the check, shown anew";
  EXPECT_EQ(submitted.Revision, 1);
  const Texts mails = sink.Mails(1);
  ASSERT_EQ(mails.size(), 1u);
  const std::string& mail = mails[0];
  EXPECT_EQ(mail.rfind("FROM me@example.org\nTO gnudb-submit@gnudb.org\n", 0), 0u) << mail;
  EXPECT_NE(mail.find(SubjectOf(submitted)), std::string::npos) << mail;
  db::CDisqueObject beforeSubmission;
  beforeSubmission.CopyFrom(submitted);
  beforeSubmission.Revision = 0;
  std::string entry;
  cddb::XmcdWrite(beforeSubmission, entry);
  EXPECT_EQ(EntryOf(mail), entry);
  EXPECT_NE(entry.find("\r\n# Revision: 1\r\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\r\nTTITLE0=3DCaf=E9 at Dawn\r\n"), std::string::npos) << entry;

  const auto stored = Stored();
  EXPECT_EQ(stored->Revision, 1);
  EXPECT_EQ(stored->Title, "Harbour Lights");
  EXPECT_EQ(stored->Category, "folk");
  EXPECT_EQ(stored->Tracks[0].Title, "Caf\xE9 at Dawn");
  EXPECT_EQ(core->Engine().Disc().Revision, 1);
  EXPECT_TRUE(prompter.Calls().empty());
}

// From the player window the disc is stored with its new revision at once; each submission raises
// it again.
TEST_F(SubmitWindows, ThePlayerWindowStoresEachNewRevisionAtOnce) {
  ASSERT_TRUE(sink.Start()) << sink.Log();
  FillTheDisc("rock");
  EXPECT_EQ(SubmitCurrentDisc(context, *core, nullptr), app::SubmitOutcome::Submitted);
  EXPECT_EQ(Stored()->Revision, 1);
  EXPECT_EQ(SubmitCurrentDisc(context, *core, nullptr), app::SubmitOutcome::Submitted);
  EXPECT_EQ(Stored()->Revision, 2);
  EXPECT_EQ(Stored(true)->Revision, 2) << "the index is saved too";
  EXPECT_EQ(core->Engine().Disc().Revision, 2);
  const Texts mails = sink.Mails(2);
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_NE(EntryOf(mails[0]).find("\r\n# Revision: 1\r\n"), std::string::npos);
  EXPECT_NE(EntryOf(mails[1]).find("\r\n# Revision: 2\r\n"), std::string::npos);
  EXPECT_NE(mails[1].find(SubjectOf(core->Engine().Disc())), std::string::npos);
  EXPECT_EQ(confirmations.size(), 2u);
  EXPECT_EQ(confirmWindows.value(0), QStringLiteral("Submit a disc to the CDDB database...|SUBMIT !|Cancel"));
  EXPECT_TRUE(prompter.Calls().empty());
}

// A disc the checks refuse: the first failing check's message, no confirmation, nothing sent, the
// record as it was.
TEST_F(SubmitWindows, ARefusedDiscIsToldAndNothingIsSent) {
  ASSERT_TRUE(sink.Start()) << sink.Log();
  struct Case {
    const char* category;
    const char* message;
    const char* kept;  // the category the record keeps: trimmed by the check, refused or not
  };
  for (const Case& c : {Case{"", db::kSubmitNoCategory, ""}, Case{"   ", db::kSubmitNoCategory, ""},
                        Case{"polka", db::kSubmitBadCategory, "polka"},
                        Case{" polka\t", db::kSubmitBadCategory, "polka"}}) {
    SCOPED_TRACE(std::string("category \"") + c.category + "\"");
    prompter.Clear();
    FillTheDisc(c.category);
    EXPECT_EQ(SubmitCurrentDisc(context, *core, nullptr), app::SubmitOutcome::NotSubmittable);
    EXPECT_EQ(prompter.Texts(Kind::Error), Texts{c.message});
    EXPECT_EQ(Stored()->Revision, 0);
    EXPECT_EQ(Stored()->Category, c.kept);
    EXPECT_EQ(core->Engine().Disc().Category, c.kept);
  }
  // Title and artist are trimmed in the record as well.
  prompter.Clear();
  ASSERT_TRUE(core->EditDiscProperties([](db::CDisqueObject& disc) {
    disc.Title = "  Harbour Lights ";
    disc.Artist = "\tThe Lanterns  ";
    disc.Category = "polka";
    return true;
  }));
  EXPECT_EQ(SubmitCurrentDisc(context, *core, nullptr), app::SubmitOutcome::NotSubmittable);
  EXPECT_EQ(Stored()->Title, "Harbour Lights");
  EXPECT_EQ(Stored()->Artist, "The Lanterns");
  EXPECT_EQ(Stored()->Tracks[0].Title, "Caf\xE9 at Dawn") << "the rest of the record as it was";
  EXPECT_TRUE(confirmations.empty());
  EXPECT_TRUE(NothingSent());
  // Refused by the confirmation: nothing sent either.
  FillTheDisc("rock");
  submitOnConfirm = false;
  EXPECT_EQ(SubmitCurrentDisc(context, *core, nullptr), app::SubmitOutcome::NotConfirmed);
  EXPECT_EQ(confirmations.size(), 1u);
  EXPECT_TRUE(NothingSent());
  EXPECT_EQ(Stored()->Revision, 0);
}

// Without "SmtpHost" or "Email" the user is asked; OK opens the preferences at "CDDB Sending" and
// the check runs again.
TEST_F(SubmitWindows, MissingParametersOpenThePreferencesAtCddbSending) {
  ASSERT_TRUE(sink.Start()) << sink.Log();
  struct Case {
    const char* what;
    std::deque<bool> answers;
    bool filledInPreferences;
    int opened;
    app::SubmitOutcome outcome;
  };
  const Case cases[] = {
      {"OK, parameters entered", {true}, true, 1, app::SubmitOutcome::Submitted},
      {"Cancel", {false}, true, 0, app::SubmitOutcome::NoParameters},
      {"OK, nothing entered, then Cancel", {true, false}, false, 1, app::SubmitOutcome::NoParameters},
  };
  FillTheDisc("rock");
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session->Change([](settings::Settings& s) {
      s.smtpHost.clear();
      s.email = "me@example.org";
    });
    prompter.Clear();
    prompter.askAnswers = c.answers;
    int opened = 0;
    context.openCddbSendingPreferences = [&](QWidget*) {
      ++opened;
      if (c.filledInPreferences) session->Change([](settings::Settings& s) { s.smtpHost = "127.0.0.1"; });
    };
    EXPECT_EQ(SubmitCurrentDisc(context, *core, nullptr), c.outcome);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(prompter.Texts(Kind::Ask), Texts(c.answers.size(), cddb::kSubmitParametersQuestion));
    if (c.outcome == app::SubmitOutcome::Submitted) ++sent;
  }
  EXPECT_EQ(sink.Mails(2, std::chrono::milliseconds(300)).size(), static_cast<std::size_t>(sent));
}

// The opener the player binds: the preferences sheet shows its "CDDB Sending" page (whatever page
// was last shown), and the server entered there sends the mail.
TEST_F(SubmitWindows, ThePlayersOpenerShowsTheCddbSendingPage) {
  ASSERT_TRUE(sink.Start()) << sink.Log();
  FillTheDisc("rock");
  session->Change([](settings::Settings& s) { s.smtpHost.clear(); });
  app::CddbSiteLists preferenceLists;
  PreferencesContext preferences{*session, preferenceLists, &prompter};
  context.openCddbSendingPreferences = CddbSendingPreferencesOpener(preferences);
  SetRememberedPreferencesPage(PreferencesPage::Display);
  prompter.askAnswers = {true};
  QString page;
  kv::test::WhenModalShows<QDialog>(QStringLiteral("preferences"), [&page](QDialog& dialog) {
    auto* sheet = dynamic_cast<PreferencesSheet*>(&dialog);
    if (!sheet) return;
    page = sheet->Tabs().tabText(sheet->Tabs().currentIndex());
    sheet->Sending().SmtpHost().setText(QStringLiteral("127.0.0.1"));
    sheet->accept();
  });
  EXPECT_EQ(SubmitCurrentDisc(context, *core, nullptr), app::SubmitOutcome::Submitted);
  EXPECT_EQ(page, QStringLiteral("CDDB Sending"));
  EXPECT_EQ(session->Current().smtpHost, "127.0.0.1");
  EXPECT_EQ(sink.Mails(1).size(), 1u);
  EXPECT_EQ(prompter.Texts(Kind::Ask), Texts{cddb::kSubmitParametersQuestion});
}

// Ctrl + "Submit to CDDB..." in the sheet: the entry goes to the clipboard, without a check or a
// confirmation, even for a disc without titles; it is the text the mail then carries.
TEST_F(SubmitWindows, CtrlSubmitPutsTheMailsTextOnTheClipboard) {
  ASSERT_TRUE(sink.Start()) << sink.Log();
  QString blankCopy;
  test::WhenSheetShows([&](DiscPropertiesSheet& sheet) {
    QTest::mouseClick(&sheet.SubmitButton(), Qt::LeftButton, Qt::ControlModifier);
    blankCopy = QGuiApplication::clipboard()->text();
    sheet.reject();
  });
  EXPECT_FALSE(editor.EditCurrentDisc(*core));
  EXPECT_NE(blankCopy.indexOf(QStringLiteral("\nTTITLE0=3D\n")), -1) << blankCopy.toStdString();
  EXPECT_EQ(prompter.Texts(Kind::Inform), Texts{cddb::kSubmitCopiedMessage});
  EXPECT_TRUE(prompter.Texts(Kind::Error).empty());
  EXPECT_TRUE(confirmations.empty());
  EXPECT_TRUE(NothingSent());

  FillTheDisc("rock");
  prompter.Clear();
  QString copied;
  test::WhenSheetShows([&](DiscPropertiesSheet& sheet) {
    QTest::mouseClick(&sheet.SubmitButton(), Qt::LeftButton, Qt::ControlModifier);
    copied = QGuiApplication::clipboard()->text();
    QTest::mouseClick(&sheet.SubmitButton(), Qt::LeftButton);
    sheet.accept();
  });
  ASSERT_TRUE(editor.EditCurrentDisc(*core));
  EXPECT_EQ(confirmations.size(), 1u) << "only the plain click asks";
  const Texts mails = sink.Mails(1);
  ASSERT_EQ(mails.size(), 1u);
  std::string entry = EntryOf(mails[0]);
  for (std::size_t cr; (cr = entry.find("\r\n")) != std::string::npos;) entry.erase(cr, 1);
  EXPECT_EQ(copied, ui::FromAnsi(entry));
  EXPECT_NE(copied.indexOf(QStringLiteral("DTITLE=3DThe Lanterns / Harbour Lights\n")), -1) << copied.toStdString();
  EXPECT_EQ(prompter.Texts(Kind::Inform), Texts{cddb::kSubmitCopiedMessage});
  EXPECT_EQ(Stored()->Revision, 1);
}

// The SMTP server on port 25 accepts the connection and stays silent, so the mail is still on its
// way when the user presses Cancel: No lets it go on, Yes stops it. The server receives nothing,
// nothing is told as a failure, and the record keeps its revision.
TEST_F(SubmitWindows, CancelInTheProgressDialogAsksThenSendsNothing) {
  kv::test::LoopbackServer silent(25);
  ASSERT_TRUE(silent.Listening());
  FillTheDisc("rock");
  prompter.askAnswers = {false, true};
  QString title, cancelText;
  bool goesOnAfterNo = false;
  kv::test::WhenModalShows<ui::ProgressDialog>(QStringLiteral("submitProgress"), [&](ui::ProgressDialog& progress) {
    title = progress.windowTitle();
    QPushButton* cancel = progress.findChild<QPushButton*>();
    cancelText = cancel ? cancel->text().remove(QLatin1Char('&')) : QString();
    EXPECT_TRUE(kv::test::WaitUntil([&] { return silent.Connections() == 1; }));
    progress.RequestCancel();  // No
    kv::test::WaitUntil([] { return false; }, 250);
    goesOnAfterNo = progress.isVisible() && cancel && cancel->isEnabled();
    progress.RequestCancel();  // Yes
  });
  EXPECT_EQ(SubmitCurrentDisc(context, *core, nullptr), app::SubmitOutcome::Cancelled);
  EXPECT_EQ(title, QStringLiteral("CDDB Submission..."));
  EXPECT_EQ(cancelText, QStringLiteral("Cancel"));
  EXPECT_TRUE(goesOnAfterNo);
  EXPECT_EQ(prompter.Texts(Kind::Ask), (Texts{"Do you really want to stop the submission?",
                                              "Do you really want to stop the submission?"}));
  EXPECT_TRUE(prompter.Texts(Kind::Error).empty()) << "a cancelled submission is no failure";
  ASSERT_TRUE(kv::test::WaitUntil([&] { return silent.Requests().size() == 1; }));
  EXPECT_EQ(silent.Requests()[0], "") << "not a byte of the mail went out";
  EXPECT_EQ(Stored()->Revision, 0);
  EXPECT_EQ(core->Engine().Disc().Revision, 0);
}

TEST_F(SubmitWindows, AServerNotReachedIsToldAndTheRevisionKept) {
  FillTheDisc("rock");  // nothing listens on port 25
  EXPECT_EQ(SubmitCurrentDisc(context, *core, nullptr), app::SubmitOutcome::SendFailed);
  EXPECT_EQ(prompter.Texts(Kind::Error), Texts{cddb::SubmitFailedMessage("127.0.0.1")});
  EXPECT_EQ(Stored()->Revision, 0);
  EXPECT_EQ(core->Engine().Disc().Revision, 0);
}

}  // namespace
}  // namespace kv::dialogs
