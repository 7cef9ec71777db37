// The installer window run the way a person runs it, offscreen: licence, information, the target
// folder, INSTALL, the workers, the result page and FINISH, with the dialogs answered as they show;
// then what is on disk and in the registry, and the installed uninstaller run as a program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>
#include <map>

#include "install/file_ops.h"
#include "install/installer_strings.h"
#include "install/ui/installer_window.h"
#include "platform/datetime.h"
#include "platform/registry.h"
#include "tests/install_ui/window_test_support.h"
#include "tests/support/test_support.h"

namespace kv::install::ui {
namespace {

namespace fs = std::filesystem;
using test::Press;
using test::PressAfter;

constexpr char kProduct[] = "SOFTWARE\\Corvane\\KV-CDPlayer 2.5";
constexpr char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kvcdplay";
constexpr char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KV-CDPlayer 2.5";
const QString kLicence = QStringLiteral("CORVANE Software User License Agreement");
const QString kInformation = QStringLiteral("Additional information");

// A new Registry is made on each call, so the value is read back from the stored hive and not
// through the session's own instance; an empty optional means the key or name is absent, which the
// EXPECT_FALSE checks rely on.
std::optional<std::string> Value(const std::string& key, const std::string& name) {
  platform::Registry registry;  // the hive file as another program would read it
  return registry.ReadText(platform::Hive::LocalMachine, key, name);
}

// The result of getenv goes straight into std::string, so XDG_DATA_HOME must be set for every test
// that calls this; the path is rebuilt on each call and follows whatever the variable holds at
// that moment.
std::string MenuEntry() {
  return std::string(std::getenv("XDG_DATA_HOME")) + "/applications/Corvane Software/Corvane KV-CDPlayer 2.5.desktop";
}

// std::system returns a wait status, not an exit code: a child that exits with 3 gives 3, and a
// child ended by a signal gives -1, so a comparison with 0 fails in both cases.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One window over a test installer, its licence and information already answered.
struct Session {
  // Members are built in declaration order, so the application exists before the script, which is
  // the last member. They are destroyed in reverse, so the window goes before the registry,
  // launcher and installer it was given.
  QApplication& app = test::App();  // before the script's timer
  // Owns the test module built from the cabinet; the window receives installer.module and does not
  // own it.
  test::TestInstaller installer;
  platform::Registry registry;
  // Records each program the window starts as a pair of program path and working folder, which the
  // FINISH checks compare.
  test::RecordingLauncher launcher;
  // Held by pointer so a test can reset it and run the window's teardown (rollback, removal of the
  // temporary cabinet) before checking the disk.
  std::unique_ptr<InstallerWindow> window;
  // Answers modal dialogs in the order they appear, one step each; Titles and seen keep what each
  // answered dialog showed.
  test::ModalScript script;

  // The window opens the licence and the information dialogs as soon as it is shown, and the two
  // preset steps answer them. The constructor waits for both and for no modal to remain, then
  // reactivates the window so that later clicks and keys reach it. freeSpace goes unchanged into
  // the options, and tests replace it to report a chosen figure.
  Session(std::string cabinet, Layout layout, const std::string& target, MacroEnvironment::FreeSpaceProbe freeSpace = {})
      : installer(std::move(cabinet)), script({Press(QStringLiteral("Yes")), Press(QStringLiteral("OK"))}) {
    // Aggregate order: layout, proposed target folder, free-space probe.
    InstallerWindowOptions options{layout, target, std::move(freeSpace)};
    window = std::make_unique<InstallerWindow>(installer.module, test::Pictures(), registry, launcher, options);
    window->show();
    EXPECT_TRUE(test::WaitUntil([&] { return script.Finished() && !QApplication::activeModalWidget(); }));
    window->activateWindow();
    EXPECT_TRUE(test::WaitUntil([&] { return window->isActiveWindow(); }));
  }
  // Steps added here queue behind the licence and information answers, so they answer the next
  // dialogs in the order they open.
  void Then(test::ModalScript::Step step) { script.Add(std::move(step)); }
  void ClickInstall() { test::Click(window->ButtonFor(kRequestInstall)); }
  // Holds only once the state is Finished and no modal is open; it returns false if WaitUntil
  // times out first.
  bool WaitForEnd() {
    return test::WaitUntil([&] { return window->state() == InstallState::Finished && !QApplication::activeModalWidget(); });
  }
};

// The flow tests loop over both layouts, each pass with its own scratch folder.
const Layout kLayouts[] = {Layout::Skinned, Layout::Plain};
const char* Name(Layout l) { return l == Layout::Skinned ? "skinned" : "plain"; }

TEST(InstallerWindowFlow, InstallsFinishesAndTheUninstallerRemovesEverything) {
  // The second layout installs into a fresh folder but reads the same hive, so it depends on the
  // first pass's uninstaller having removed the values.
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(Name(layout));
    kv::test::ScratchDir dir;
    // t carries the trailing '/' that the installer stores with the folder, e.g. InstallDir is
    // expected to equal t, not target.
    const std::string target = dir.str() + "/opt/Corvane/KV-CDPlayer25";
    const std::string t = target + "/";
    {
      Session s(test::PlayerCabinet(), layout, target);
      // Before INSTALL, the only dialogs seen are the licence and the information, in that order.
      EXPECT_EQ(s.script.Titles(), (QStringList{kLicence, kInformation}));
      // The box proposes the folder, all of it selected.
      ASSERT_NE(s.window->targetBox(), nullptr);
      EXPECT_EQ(s.window->targetBox()->text(), QString::fromStdString(target));
      EXPECT_EQ(s.window->targetBox()->selectedText(), QString::fromStdString(target));
      s.ClickInstall();
      ASSERT_TRUE(s.WaitForEnd());
      EXPECT_TRUE(s.window->Succeeded());
      // The result page no longer offers the target box, and no worker is counted busy once the
      // state is Finished.
      EXPECT_EQ(s.window->targetBox(), nullptr);
      EXPECT_EQ(s.window->installation().busyCount(), 0);
      // Nothing is launched before FINISH; FINISH then starts kvcdplay with the target folder as
      // its working folder.
      EXPECT_TRUE(s.launcher.started.empty());
      test::Click(s.window->ButtonFor(kRequestFinish));
      ASSERT_TRUE(test::WaitUntil([&] { return !s.window->isVisible(); }));
      EXPECT_EQ(s.launcher.started, (std::vector<std::pair<std::string, std::string>>{{t + "kvcdplay", t}}));
      // The name is taken while the window, which owns the installation, still exists. After the
      // reset the file must be gone, and an empty name also fails the check.
      const std::string temp = s.window->installation().TempCabinetName();
      s.window.reset();
      EXPECT_FALSE(temp.empty() || fs::exists(temp));
    }
    // The files, with the cabinet's time; the program can run.
    const std::time_t when = platform::TimeFromDosDateTime(platform::PackDosDateTime({test::kPlayerYear, 4, 5, 6, 7, 8}));
    // The expected time is the cabinet's date packed into DOS form and converted back, the same
    // route the extracted files' times are expected to take. Each listed file must exist and carry
    // that time.
    for (const std::string& name : test::PlayerFiles()) {
      struct stat st {};
      ASSERT_EQ(::stat((t + name).c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_mtime, when) << name;
    }
    // A zero exit shows the installed program is executable and runs.
    EXPECT_EQ(Shell("'" + t + "kvcdplay'"), 0);
    // The registration.
    EXPECT_EQ(Value(kProduct, "InstallDir"), t);
    // The file list is numbered in this order, with the menu entry fifth as File0004. Nothing sits
    // at File0005, and the uninstaller and UnInstall.ini are not among the listed names.
    const std::vector<std::string> listed = {t + "Sites.sav", t + "kvcdplay", t + "help/KVCDPlay.hlp",
                                             t + "Categories.sav", MenuEntry()};
    // The names are built as "File000" plus the index, which is enough for the five entries here.
    for (std::size_t i = 0; i < listed.size(); ++i)
      EXPECT_EQ(Value(std::string(kProduct) + "\\Files", "File000" + std::to_string(i)), listed[i]) << i;
    EXPECT_FALSE(Value(std::string(kProduct) + "\\Files", "File0005"));
    // The empty name reads the key's default value, the program path; Path holds the folder
    // without the trailing '/'.
    EXPECT_EQ(Value(kAppPaths, ""), t + "kvcdplay");
    EXPECT_EQ(Value(kAppPaths, "Path"), target);
    EXPECT_EQ(Value(kUninstall, "DisplayName"), "Corvane KV-CDPlayer 2.5");
    // The uninstall command passes the product name and the program name, each quoted, which
    // matches the args line of UnInstall.ini.
    EXPECT_EQ(Value(kUninstall, "UninstallString"), t + "kvcd-uninstall \"KV-CDPlayer 2.5\" \"kvcdplay\"");
    const std::string entry = kv::test::ReadFile(MenuEntry());
    // The newline on both sides makes the search match a whole line of the entry and not a
    // fragment of a longer line.
    EXPECT_NE(entry.find("\nExec=\"" + t + "kvcdplay\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nName=Corvane KV-CDPlayer 2.5\n"), std::string::npos) << entry;
    // The ini is compared byte for byte, including its CRLF line ends.
    EXPECT_EQ(kv::test::ReadFile(t + "UnInstall.ini"), "[uninstall]\r\nargs=\"KV-CDPlayer 2.5\" \"kvcdplay\"\r\n");
    // The uninstaller it installed removes all of it: files, menu entry, the folders the
    // installation made, the values.
    ASSERT_EQ(Shell("'" + t + "kvcd-uninstall' --yes >/dev/null"), 0);
    // An empty scratch folder means the uninstaller also removed the opt/... chain of folders the
    // installation created, not only the files.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_FALSE(fs::exists(fs::path(MenuEntry()).parent_path()));
    EXPECT_FALSE(Value(kProduct, "InstallDir"));
    EXPECT_FALSE(Value(kUninstall, "UninstallString"));
  }
}

TEST(InstallerWindowFlow, AbortDuringExtractionShowsTheFailurePageAndRollsBack) {
  // The last file exists read-only in the target (the user's), so extraction stops there with the
  // file-copy error, after three files and a folder were written.
  struct Case {
    // Names the case for SCOPED_TRACE.
    const char* what;
    bool abortQuestion;  // the abort question confirmed while the file-copy error is open; then Ignore
  };
  // Both paths end in the same failure, so the checks after the install are shared.
  const Case cases[] = {{"Abort in the file-copy error", false}, {"abort question, then Ignore", true}};
  for (Layout layout : kLayouts)
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(Name(layout)) + ": " + k.what);
      kv::test::ScratchDir dir;
      const fs::path target = dir / "Player";
      // The file exists and is made read-only before the window opens, so the copy over it fails.
      // It belongs to the user and must come through the rollback with its content.
      kv::test::WriteFile(target / "Categories.sav", "the user's own");
      ::chmod((target / "Categories.sav").c_str(), 0444);
      std::string temp;
      {
        Session s(test::PlayerCabinet(), layout, target.string());
        QStringList fileLines;
        // Collects the labels line0 to line4 of the file-copy error dialog. A missing label is
        // skipped, so the expected list of five needs all of them.
        auto record = [&fileLines](QWidget& dialog) {
          for (int i = 0; i < 5; ++i)
            if (auto* l = dialog.findChild<QLabel*>(QStringLiteral("line%1").arg(i))) fileLines << l->text();
        };
        // The first step posts the abort request while the file-copy error is still open. The
        // window then asks the abort question (Yes), and Ignore closes the still-open error.
        if (k.abortQuestion) {
          // A raw pointer is captured by value, so the step does not hold the unique_ptr.
          InstallerWindow* window = s.window.get();
          s.Then([&, window](QWidget& dialog) {
            record(dialog);
            window->PostRequest(kRequestAbortQuestion);
          });
          s.Then(Press(QStringLiteral("Yes")));
          s.Then(Press(QStringLiteral("Ignore")));
        } else {
          // PressAfter records the dialog's lines first and then presses Abort.
          s.Then(PressAfter(QStringLiteral("Abort"), record));
        }
        s.ClickInstall();
        ASSERT_TRUE(s.WaitForEnd());
        EXPECT_FALSE(s.window->Succeeded());
        // Finished means every queued step met a dialog, so no scripted answer went unused.
        EXPECT_TRUE(s.script.Finished());
        // The last line names the mount point of the target folder, computed the same way through
        // MountPointOf.
        EXPECT_EQ(fileLines, (QStringList{QStringLiteral("An error occured while copying the file:"),
                                          QStringLiteral("Categories.sav"), QStringLiteral("To the folder :"),
                                          QString::fromStdString(target.string()),
                                          QStringLiteral("Please check free disk space of drive %1 ")
                                              .arg(QString::fromStdString(MountPointOf(target.string())))}));
        // Until the exit the written files stay; FINISH on the failure page starts nothing.
        EXPECT_TRUE(fs::exists(target / "help/KVCDPlay.hlp"));
        // FINISH after a failure closes the window and launches nothing; the rollback comes with
        // the window's destruction.
        test::Click(s.window->ButtonFor(kRequestFinish));
        ASSERT_TRUE(test::WaitUntil([&] { return !s.window->isVisible(); }));
        EXPECT_TRUE(s.launcher.started.empty());
        // Read inside the scope, while the window that owns the installation still exists.
        temp = s.window->installation().TempCabinetName();
      }
      // After the window is gone, only the user's read-only file is left, unchanged: the extracted
      // files and folders were removed.
      EXPECT_EQ(kv::test::TreeBelow(target), (std::vector<std::string>{"Categories.sav"}));
      EXPECT_EQ(kv::test::ReadFile(target / "Categories.sav"), "the user's own");
      EXPECT_FALSE(temp.empty() || fs::exists(temp));
      // A failed installation leaves no InstallDir value and no menu entry.
      EXPECT_FALSE(Value(kProduct, "InstallDir"));
      EXPECT_FALSE(fs::exists(MenuEntry()));
    }
}

TEST(InstallerWindowFlow, ClosingWhileCopyingIsTheAbortQuestion) {
  // The close hot spot is clicked while the file-copy error holds the extraction. Yes: the window
  // waits for the worker, rolls back and closes. No: the installation goes on to its end.
  for (bool confirm : {true, false}) {
    // Each pass gets its own scratch folder and deep target a/b/Player, so the rollback must
    // remove folders it created too.
    SCOPED_TRACE(confirm ? "Yes" : "No");
    kv::test::ScratchDir dir;
    const fs::path target = dir / "a/b/Player";
    kv::test::WriteFile(target / "Categories.sav", "locked");
    ::chmod((target / "Categories.sav").c_str(), 0444);
    // The Skinned layout is used because the close hot spot is clicked here.
    Session s(test::PlayerCabinet(), Layout::Skinned, target.string());
    InstallerWindow* window = s.window.get();
    // Runs when the file-copy error opens. The press at the centre of kCloseSpot is sent
    // synchronously to the window while the error is still modal. It must raise the abort
    // question, which the next step answers before Ignore.
    s.Then([window](QWidget&) {
      const QPointF spot = QRectF(kCloseSpot).center();
      QMouseEvent press(QEvent::MouseButtonPress, spot, window->mapToGlobal(spot), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(window, &press);
    });
    s.Then(Press(confirm ? QStringLiteral("Yes") : QStringLiteral("No")));
    s.Then(Press(QStringLiteral("Ignore")));
    s.ClickInstall();
    ASSERT_TRUE(s.WaitForEnd());
    const QStringList titles = s.script.Titles();
    // Five dialogs in all, with the abort question at index 3; its only text is checked.
    ASSERT_EQ(titles.size(), 5);
    EXPECT_EQ(s.script.seen()[3].texts, QStringList{QStringLiteral(
                                            "The installation is not finished.\nDo you really want to abort ?")});
    // Yes: the installation fails, the window hides itself, and after destruction only the locked
    // file remains.
    if (confirm) {
      EXPECT_FALSE(s.window->Succeeded());
      EXPECT_TRUE(test::WaitUntil([&] { return !s.window->isVisible(); }));
      s.window.reset();
      EXPECT_EQ(kv::test::TreeBelow(target), (std::vector<std::string>{"Categories.sav"}));
    } else {
      // No: Ignore skips the locked file and the installation succeeds. processEvents flushes any
      // pending close, and the window must still be shown.
      EXPECT_TRUE(s.window->Succeeded());
      QApplication::processEvents();
      EXPECT_TRUE(s.window->isVisible());
      s.window.reset();
      // The files other than the locked one were extracted and kept.
      EXPECT_TRUE(fs::exists(target / "kvcdplay"));
    }
  }
}

TEST(InstallerWindowFlow, AReinstallThatFailsHalfwayLeavesTheFirstInstallationWorking) {
  kv::test::ScratchDir dir;
  const fs::path target = dir / "Player";
  {
    Session first(test::PlayerCabinet(), Layout::Skinned, target.string());
    first.ClickInstall();
    ASSERT_TRUE(first.WaitForEnd());
    // The first session must succeed, or there is no working installation to compare against.
    ASSERT_TRUE(first.window->Succeeded());
  }
  // Files and the fourth list entry are snapshotted after the first installation, as the state the
  // failed reinstall must restore.
  const auto before = kv::test::FilesBelow(target);
  const auto listBefore = Value(std::string(kProduct) + "\\Files", "File0003");
  {
    // The same files again, the last one damaged: three of them are replaced before it fails.
    Session second(test::PlayerCabinet(/*damageLastFile=*/true), Layout::Skinned, target.string());
    // The damaged last file makes this second installation fail after it has already replaced the
    // earlier files.
    second.ClickInstall();
    ASSERT_TRUE(second.WaitForEnd());
    EXPECT_FALSE(second.window->Succeeded());
  }
  // The same files as after the first install, so the replaced ones were restored. The list entry
  // is unchanged, the program still runs, and the first installation's uninstaller still removes
  // everything.
  EXPECT_EQ(kv::test::FilesBelow(target), before);
  EXPECT_EQ(Value(std::string(kProduct) + "\\Files", "File0003"), listBefore);
  EXPECT_EQ(Shell("'" + (target / "kvcdplay").string() + "'"), 0);
  ASSERT_EQ(Shell("'" + (target / "kvcd-uninstall").string() + "' --yes >/dev/null"), 0);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A read-only older program in the target is met by the copy error; Ignore keeps it and the
// installation still succeeds.
TEST(InstallerWindowFlow, AReadOnlyFileIgnoredIsSkippedAndTheInstallationSucceeds) {
  kv::test::ScratchDir dir;
  const fs::path target = dir / "Player";
  kv::test::WriteFile(target / "kvcdplay", "an older program");
  ::chmod((target / "kvcdplay").c_str(), 0555);
  {
    Session s(test::PlayerCabinet(), Layout::Plain, target.string());
    s.Then(Press(QStringLiteral("Ignore")));
    s.ClickInstall();
    ASSERT_TRUE(s.WaitForEnd());
    // Three dialogs: the licence, the information, then the file-copy error that Ignore answered.
    EXPECT_TRUE(s.window->Succeeded());
    ASSERT_EQ(s.script.seen().size(), 3u);
    EXPECT_EQ(s.script.seen()[2].title, QStringLiteral("ERROR : File copy"));
  }
  // The ignored file keeps its old content.
  EXPECT_EQ(kv::test::ReadFile(target / "kvcdplay"), "an older program");
  const std::string t = target.string() + "/";
  // The skipped kvcdplay is absent from the list and the entries after it move down, so the
  // numbers stay contiguous: the menu entry is File0003 and nothing is at File0004.
  EXPECT_EQ(Value(std::string(kProduct) + "\\Files", "File0000"), t + "Sites.sav");
  EXPECT_EQ(Value(std::string(kProduct) + "\\Files", "File0001"), t + "help/KVCDPlay.hlp");
  EXPECT_EQ(Value(std::string(kProduct) + "\\Files", "File0002"), t + "Categories.sav");
  EXPECT_EQ(Value(std::string(kProduct) + "\\Files", "File0003"), MenuEntry());
  EXPECT_FALSE(Value(std::string(kProduct) + "\\Files", "File0004"));
}

TEST(InstallerWindowFlow, NotEnoughFreeSpaceWarnsAndBackKeepsThePage) {
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(Name(layout));
    kv::test::ScratchDir dir;
    const fs::path target = dir / "new/Player";
    // 1,5 Mo free where 2,9 Mo are needed.
    Session s(test::PlayerCabinet(), layout, target.string(), [](const std::string&) { return std::int64_t{1536}; });
    // Back is pressed on the disk-space warning.
    s.Then(Press(QStringLiteral("<<  Back")));
    s.ClickInstall();
    // Back keeps the Choosing state, so WaitForEnd would only time out; the wait is on the script
    // instead.
    ASSERT_TRUE(test::WaitUntil([&] { return s.script.Finished() && !QApplication::activeModalWidget(); }));
    ASSERT_EQ(s.script.seen().size(), 3u);
    const test::ModalScript::Seen& warning = s.script.seen()[2];
    EXPECT_EQ(warning.title, QStringLiteral("WARNING : Insufficient disk space"));
    const QString drive = QString::fromStdString(MountPointOf(target.string()));
    // The probe answers 1536 for every path, which the message shows as 1,5 Mo, i.e. 1536 / 1024
    // with a comma as decimal separator. The drive named is the mount point of the target.
    EXPECT_TRUE(warning.texts.contains(QStringLiteral("You are going to install KV-CDPlayer 2.5 on the drive %1. This drive "
                                                      "has only 1,5 Mo free space.").arg(drive)))
        << warning.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(warning.texts.contains(QStringLiteral(
        "KV-CDPlayer 2.5 needs 2,9 Mo or more free space on the target drive to install correctly.")));
    // Back: the page as it was, nothing made.
    EXPECT_EQ(s.window->state(), InstallState::Choosing);
    // The page keeps its box and text, and the target's parent "new" was not created before the
    // warning was accepted.
    ASSERT_NE(s.window->targetBox(), nullptr);
    EXPECT_EQ(s.window->targetBox()->text(), QString::fromStdString(target.string()));
    EXPECT_FALSE(fs::exists(dir / "new"));
    // Ignore goes on.
    s.Then(Press(QStringLiteral("Ignore  >>")));
    s.ClickInstall();
    ASSERT_TRUE(s.WaitForEnd());
    EXPECT_TRUE(s.window->Succeeded());
  }
}

TEST(InstallerWindowFlow, ATargetThatIsAFileStaysOnTheChoosingPage) {
  kv::test::ScratchDir dir;
  kv::test::WriteFile(dir / "taken", "a file");
  // The session proposes another folder; the box is edited afterwards, so the window must read the
  // box at INSTALL time.
  Session s(test::PlayerCabinet(), Layout::Skinned, (dir / "elsewhere").string());
  s.window->targetBox()->setText(QString::fromStdString((dir / "taken").string()));
  s.Then(Press(QStringLiteral("OK")));
  s.ClickInstall();
  ASSERT_TRUE(test::WaitUntil([&] { return s.script.Finished() && !QApplication::activeModalWidget(); }));
  // Licence, information, then the directory error answered with OK.
  ASSERT_EQ(s.script.seen().size(), 3u);
  EXPECT_EQ(s.script.seen()[2].texts,
            QStringList{QStringLiteral("Unable to create the target directory:\n\"%1\".\nPlease check the target drive or "
                                       "directory.")
                            .arg(QString::fromStdString((dir / "taken").string()))});
  // After OK the page stays usable, box and INSTALL button included, and the blocking file is
  // untouched.
  EXPECT_EQ(s.window->state(), InstallState::Choosing);
  ASSERT_NE(s.window->targetBox(), nullptr);
  EXPECT_NE(s.window->ButtonFor(kRequestInstall), nullptr);
  EXPECT_EQ(kv::test::ReadFile(dir / "taken"), "a file");
}

TEST(InstallerWindowFlow, RefusingTheLicenceClosesTheWindowAndInstallsNothing) {
  // Session is not used because its script answers Yes to the licence. The application is made
  // before this script, as Session does.
  test::App();
  kv::test::ScratchDir dir;
  test::TestInstaller installer(test::PlayerCabinet());
  platform::Registry registry;
  test::RecordingLauncher launcher;
  test::ModalScript script({Press(QStringLiteral("No"))});
  InstallerWindow window(installer.module, test::Pictures(), registry, launcher,
                         {Layout::Skinned, (dir / "P").string(), {}});
  window.show();
  // Answering No hides the window by itself; the only dialog seen is the licence and nothing is
  // written.
  ASSERT_TRUE(test::WaitUntil([&] { return !window.isVisible(); }));
  EXPECT_EQ(script.Titles(), QStringList{kLicence});
  EXPECT_EQ(window.state(), InstallState::Choosing);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(InstallerWindowFlow, BrowsePutsTheChosenFolderInTheBox) {
  kv::test::ScratchDir dir;
  fs::create_directories(dir / "Chosen Place");
  Session s(test::PlayerCabinet(), Layout::Skinned, (dir / "P").string());
  const QString chosen = QString::fromStdString((dir / "Chosen Place").string());
  QString title;
  // Runs on the folder picker. It points the picker at the scratch folder, selects the subfolder,
  // pauses, types the full path if the name field exists, then accepts.
  s.Then([&](QWidget& dialog) {
    auto* picker = qobject_cast<QFileDialog*>(&dialog);
    // A failed ASSERT here returns only from this step, and the later title check then fails.
    ASSERT_NE(picker, nullptr);
    title = picker->windowTitle();
    picker->setDirectory(QString::fromStdString(dir.str()));
    picker->selectFile(QStringLiteral("Chosen Place"));
    // The picker reads folders on a thread of its own: it knows the folder once it has read it.
    auto* edit = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The predicate never holds, so WaitUntil serves only as a pause that ends at its timeout of
    // 300.
    test::WaitUntil([] { return false; }, 300);
    if (edit) edit->setText(chosen);
    // accept is invoked by name through Qt's meta-object system, as the slot is called on a button
    // press.
    QMetaObject::invokeMethod(picker, "accept");
  });
  test::Click(s.window->ButtonFor(kRequestBrowse));
  ASSERT_TRUE(test::WaitUntil([&] { return s.script.Finished() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(title, QStringLiteral("Please select an install directory in the list bellow:"));
  // No trailing '/', all of it selected, ready for INSTALL (which adds the '/').
  EXPECT_EQ(s.window->targetBox()->text(), chosen);
  EXPECT_EQ(s.window->targetBox()->selectedText(), chosen);
  s.ClickInstall();
  ASSERT_TRUE(s.WaitForEnd());
  // INSTALL stores the folder with the '/' appended.
  EXPECT_EQ(s.window->installation().TargetFolder(), chosen.toStdString() + "/");
  EXPECT_TRUE(fs::exists(dir / "Chosen Place/kvcdplay"));
}

TEST(InstallerWindowFlow, KeysRunTheCommandsOfTheState) {
  // Choosing: F1 shows the information, Escape quits.
  kv::test::ScratchDir dir;
  Session s(test::PlayerCabinet(), Layout::Skinned, (dir / "P").string());
  s.Then(Press(QStringLiteral("OK")));
  QTest::keyClick(s.window.get(), Qt::Key_F1);
  ASSERT_TRUE(test::WaitUntil([&] { return s.script.Finished() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(s.script.Titles().last(), kInformation);
  // Return installs; on the result page Escape is FINISH. (The offscreen platform leaves no window
  // active when a dialog closes; a desktop gives the activation back.)
  s.window->activateWindow();
  // The window is reactivated and checked before any key is sent, so the keys reach it.
  ASSERT_TRUE(test::WaitUntil([&] { return s.window->isActiveWindow(); }));
  QTest::keyClick(s.window.get(), Qt::Key_Return);
  ASSERT_TRUE(s.WaitForEnd());
  EXPECT_TRUE(s.window->Succeeded());
  QTest::keyClick(s.window.get(), Qt::Key_Escape);
  ASSERT_TRUE(test::WaitUntil([&] { return !s.window->isVisible(); }));
  // Escape on the result page acts as FINISH: the window closes and exactly one program is
  // launched.
  EXPECT_EQ(s.launcher.started.size(), 1u);
}

TEST(InstallerWindowFlow, EveryKeyOfTheChoosingState) {
  // Each key alone on a fresh window: the dialog it opens (closed again at once), or none when it quits.
  const QString kFolderPicker = QStringLiteral("Please select an install directory in the list bellow:");
  struct Case {
    const char* what;
    QKeyCombination key;
    // Names the case for SCOPED_TRACE.
    const QString* dialog;  // null: the key quits
  };
  const Case cases[] = {
      {"Alt+I", Qt::ALT | Qt::Key_I, &kInformation}, {"F1", QKeyCombination(Qt::Key_F1), &kInformation},
      {"Alt+B", Qt::ALT | Qt::Key_B, &kFolderPicker}, {"F2", QKeyCombination(Qt::Key_F2), &kFolderPicker},
      {"Escape", QKeyCombination(Qt::Key_Escape), nullptr}, {"F3", QKeyCombination(Qt::Key_F3), nullptr},
      {"Alt+X", Qt::ALT | Qt::Key_X, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kv::test::ScratchDir dir;
    // A fresh window and scratch folder for each key, so no case depends on the one before.
    Session s(test::PlayerCabinet(), Layout::Skinned, (dir / "P").string());
    QString title;
    if (k.dialog) {
      // The reject is queued, so it is delivered after the step returns and closes the dialog from
      // its own event loop.
      s.Then([&title](QWidget& dialog) {
        title = dialog.windowTitle();
        QMetaObject::invokeMethod(&dialog, "reject", Qt::QueuedConnection);
      });
    }
    // The combination is split into key and modifiers, the form keyClick takes.
    QTest::keyClick(s.window.get(), k.key.key(), k.key.keyboardModifiers());
    if (k.dialog) {
      ASSERT_TRUE(test::WaitUntil([&] { return s.script.Finished() && !QApplication::activeModalWidget(); }));
      EXPECT_EQ(title, *k.dialog);
      EXPECT_TRUE(s.window->isVisible());
    } else {
      EXPECT_TRUE(test::WaitUntil([&] { return !s.window->isVisible(); }));
    }
    // No key in this table leaves Choosing or writes anything into the scratch folder, whether it
    // opens a dialog or quits.
    EXPECT_EQ(s.window->state(), InstallState::Choosing);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

}  // namespace
}  // namespace kv::install::ui
