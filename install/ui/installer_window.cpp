/*
 * Runs the installer's main window. It builds its look for the chosen layout, shows the licence
 * and information texts, lets the user pick a folder and starts the Installation, then follows it
 * with a 100 ms timer. User actions become numbered requests, queued to HandleRequest, which
 * checks the state before acting. The worker's questions reach the prompter on this thread through
 * marshalling_ and dispatcher_.
 */
#include "install/ui/installer_window.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QStandardPaths>

#include "install/installer_strings.h"
#include "install/ui/installer_text.h"
#include "install/ui/page_painter.h"
#include "install/ui/page_texts.h"
#include "install/ui/progress_segments.h"
#include "install/ui/rich_text_dialog.h"
#include "install/ui/window_shape.h"
#include "platform/special_folders.h"

namespace kv::install::ui {
namespace {

// An RTF resource read as UTF-8 text; a missing one gives an empty text.
QString RichText(const common::ResourceModule& resources, const char* name) {
  auto bytes = resources.Find(name, "RTF");
  if (!bytes) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
}

QString WindowTitle() {
  // The first line of string 7000.
  return ToQt(LoadInstallerString(strings::kWindowTitle)).section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

// prompter_ is given fonts_, and marshalling_ wraps prompter_, so both must already be made when
// they are passed on; installation_ asks its questions through marshalling_.
InstallerWindow::InstallerWindow(const common::ResourceModule& resources, const InstallerPictures& pictures,
                                 platform::Registry& registry, ProgramLauncher& launcher,
                                 const InstallerWindowOptions& options)
    : QWidget(nullptr),
      resources_(resources),
      pictures_(pictures),
      launcher_(launcher),
      layout_(options.layout),
      fonts_(MakeInstallerFonts()),
      prompter_(this, pictures, fonts_),
      dispatcher_(this),
      marshalling_(prompter_, dispatcher_),
      installation_(std::make_unique<Installation>(resources, registry, marshalling_)) {
  setWindowTitle(WindowTitle());
  if (options.freeSpace) installation_->macros().SetFreeSpaceProbe(options.freeSpace);
  target_ = options.target.empty() ? installation_->DefaultTarget() : options.target;
  if (layout_ == Layout::Skinned) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(kSkinnedWindowSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Pixels of "BACK" near the key colour are cut out of the window's shape.
    setMask(ShapeFromKeyColour(pictures_.back,
                               MakeKeyColourRange(qRgb(kKeyRed, kKeyGreen, kKeyBlue), kKeyTolerance)));
  } else {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kPlainClientSize);
  }
  setFont(fonts_.small);
  setMouseTracking(true);
  // For example, on a 1920 x 1080 screen the 491 x 283 skinned window goes to (714, 398).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(CentredPosition(screen->geometry(), size()));
  AddShortcuts();
  RebuildControls();
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, &InstallerWindow::Tick);
  timer_.start();
  systemMenuDelay_.setSingleShot(true);
  connect(&systemMenuDelay_, &QTimer::timeout, this, &InstallerWindow::ShowSystemMenu);
  // Queued, so the licence appears only once the event loop runs, after the window is shown.
  PostRequest(kRequestLicence);
}

InstallerWindow::~InstallerWindow() {
  // Stopped first so that no Tick reaches the installation while it is torn down.
  timer_.stop();
  // A worker waiting for an answer is released (Abort), then joined; the clean-up runs.
  marshalling_.Shutdown();
  installation_.reset();
}

// Maps a command to a request by state. Install and Quit become the abort question while copying
// or extracting, and Finish once done; Infos and Browse act only while choosing.
void InstallerWindow::RunCommand(Command command) {
  const InstallState s = state();
  const bool running = s == InstallState::CopyingPayload || s == InstallState::Extracting;
  switch (command) {
    case Command::Install:
      PostRequest(s == InstallState::Choosing ? kRequestInstall : running ? kRequestAbortQuestion : kRequestFinish);
      break;
    case Command::Infos:
      if (s == InstallState::Choosing) PostRequest(kRequestInformation);
      break;
    case Command::Browse:
      if (s == InstallState::Choosing) PostRequest(kRequestBrowse);
      break;
    case Command::Quit:
      PostRequest(s == InstallState::Choosing ? kRequestQuit : running ? kRequestAbortQuestion : kRequestFinish);
      break;
  }
}

void InstallerWindow::PostRequest(int request) {
  // Queued, so a request is handled after the current event, never inside it.
  QMetaObject::invokeMethod(this, [this, request] { HandleRequest(request); }, Qt::QueuedConnection);
}

void InstallerWindow::HandleRequest(int request) {
  switch (request) {
    case kRequestLicence: ShowLicence(); break;
    case kRequestBrowse: Browse(); break;
    case kRequestInformation: ShowInformation(); break;
    case kRequestInstall: Install(); break;
    case kRequestQuit:
      // Quit closes the window only on the choosing page; later pages end through Finish or the
      // abort question.
      if (state() == InstallState::Choosing) close();
      break;
    case kRequestAbortQuestion: AbortQuestion(); break;
    case kRequestFinish: Finish(); break;
    default: break;
  }
}

void InstallerWindow::ShowLicence() {
  RichTextDialog dialog(this, RichTextDialog::Kind::Licence, RichText(resources_, "LICENSE"), fonts_.small);
  // Accepting the licence goes on to the information text; declining closes the window.
  if (dialog.exec() == QDialog::Accepted)
    PostRequest(kRequestInformation);
  else
    close();
}

void InstallerWindow::ShowInformation() {
  RichTextDialog dialog(this, RichTextDialog::Kind::Information, RichText(resources_, "INFOS"), fonts_.small);
  dialog.exec();
  // Back on the page, the folder is ready to be typed over.
  if (box_) {
    box_->setFocus();
    box_->selectAll();
  }
}

void InstallerWindow::Browse() {
  if (state() != InstallState::Choosing || !box_) return;
  const QString start = QFile::decodeName(QByteArray::fromStdString(platform::DesktopFolder()));
  const QString folder =
      QFileDialog::getExistingDirectory(this, ToQt(texts::kBrowseTitle), start, QFileDialog::ShowDirsOnly);
  // box_ is tested again after the modal dialog returns, and an empty result means the dialog was
  // cancelled.
  if (folder.isEmpty() || !box_) return;
  QString chosen = folder;
  while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) chosen.chop(1);
  box_->setText(chosen);
  box_->setFocus();
  box_->selectAll();
}

void InstallerWindow::Install() {
  if (state() != InstallState::Choosing) return;
  if (box_) target_ = PathFromQt(box_->text());
  // A refused start leaves the page as it was, with the focus back in the box.
  if (installation_->Install(target_) != Installation::InstallRequest::Started) {
    if (box_) box_->setFocus();
    return;
  }
  target_ = installation_->TargetFolder();
  // -1 matches no count, so the first Tick redraws the progress area.
  lastLit_ = -1;
  RebuildControls();
  update();
  UpdateCursors();
}

void InstallerWindow::AbortQuestion() {
  const InstallState s = state();
  if (s != InstallState::CopyingPayload && s != InstallState::Extracting) return;
  // questionOpen_ makes Tick return at once while the question is open.
  questionOpen_ = true;
  UpdateCursors();
  installation_->AbortQuestion();  // holds the worker while it asks
  questionOpen_ = false;
  if (closeRequested_) {
    // When closeRequested_ is set, the window closes only if the user chose to abort, and Tick
    // then closes it once the installation finishes.
    closeAfterAbort_ = installation_->AbortWasRequested();
    closeRequested_ = false;
  }
  UpdateCursors();
  Tick();
}

void InstallerWindow::Finish() {
  if (state() != InstallState::Finished) return;
  // Closing hides the window at once (hiding it first would keep the application from ending).
  close();
  // The program starts only when it is there: after a failure the rollback removes what was written.
  if (Succeeded()) launcher_.Start(installation_->ProgramToStart(), installation_->TargetFolder());
}

void InstallerWindow::Tick() {
  // ticking_ keeps a nested call from running installation_->Tick inside itself.
  if (ticking_ || questionOpen_) return;
  ticking_ = true;
  const InstallState before = state();
  installation_->Tick();
  const InstallState after = state();
  if (after == InstallState::Finished && before != InstallState::Finished) {
    RebuildControls();
    update();
    if (Succeeded()) {
      activateWindow();
      raise();
    }
    // Queued, so the window closes after this tick has finished.
    if (closeAfterAbort_) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  } else if (after == InstallState::CopyingPayload || after == InstallState::Extracting) {
    // Only the segments change on a tick, and only when another one lights.
    if (LitSegments() != lastLit_) update(ProgressArea(layout_));
  }
  UpdateCursors();
  ticking_ = false;
}

int InstallerWindow::LitSegments() const {
  // The lit segments come from the bytes done over the total, out of 25 for the skinned layout or
  // 46 for the plain one.
  return ui::LitSegments(installation_->BytesDone(), installation_->ProgressTotal(), SegmentCount(layout_));
}

void InstallerWindow::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setClipRegion(event->region());
  PageModel model;
  model.layout = layout_;
  model.state = state();
  model.succeeded = Succeeded();
  model.lit = LitSegments();
  model.client = size();
  lastLit_ = model.lit;
  PaintPage(p, {pictures_, fonts_, installation_->macros()}, model);
}

}  // namespace kv::install::ui
