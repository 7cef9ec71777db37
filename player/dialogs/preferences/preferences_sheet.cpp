/*
 * Builds the preferences dialog from four page widgets in tabs, loads each from the session's
 * current settings, and writes them all back in one session change once OK passes its checks.
 * Event filters on the tab widget and its tab bar, together with the currentChanged handler, keep
 * the General page in front while its intro duration is invalid. done repeats that check for OK,
 * then checks the text fields, then applies. The list update runs on a worker over copies of the
 * lists, which are moved back only after the worker ends; busy_ blocks ending the sheet meanwhile.
 */
#include "player/dialogs/preferences/preferences_sheet.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "player/app/settings_mappings.h"
#include "player/dialogs/cddb/server_test_dialog.h"
#include "player/dialogs/preferences/cddb_receiving_page.h"
#include "player/dialogs/preferences/cddb_sending_page.h"
#include "player/dialogs/preferences/display_page.h"
#include "player/dialogs/preferences/general_page.h"
#include "player/dialogs/preferences/off_thread.h"
#include "player/ui/qt_prompter.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

// Kept for the run of the program only (never in the settings).
PreferencesPage rememberedPage = PreferencesPage::General;

// Built from the two constants, so with 1 and 60 the text reads "Please enter an integer between 1
// and 60."
std::string IntroRangeText() {
  return "Please enter an integer between " + std::to_string(kIntroMinimum) + " and " +
         std::to_string(kIntroMaximum) + ".";
}

// False when the text has a character that Windows-1252 has no byte for (it would be stored as '?').
bool FitsAnsi(const QString& text) { return ui::FromAnsi(ui::ToAnsi(text)) == text; }

// For the tab bar (tabWidget false), the arrow, Home and End keys count whatever the modifiers,
// since they move between tabs when the bar has focus.
bool IsPageKey(const QKeyEvent& key, bool tabWidget) {
  if (tabWidget) {
    // The tab widget's own page keys: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgUp and Ctrl+PgDown.
    if (!(key.modifiers() & Qt::ControlModifier)) return false;
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab || key.key() == Qt::Key_PageUp ||
           key.key() == Qt::Key_PageDown;
  }
  switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

PreferencesPage RememberedPreferencesPage() { return rememberedPage; }
void SetRememberedPreferencesPage(PreferencesPage page) { rememberedPage = page; }

PreferencesSheet::PreferencesSheet(PreferencesContext& context, std::optional<PreferencesPage> page, QWidget* parent)
    : QDialog(parent), context_(context), tabs_(new QTabWidget(this)) {
  setWindowTitle(QStringLiteral("Preferences"));
  setObjectName(QStringLiteral("preferences"));
  // custom_ is a copy, so colour-dialog edits reach the session only through Apply.
  const settings::Settings& s = context_.session.Current();
  custom_ = s.customColors;

  general_ = new PreferencesGeneralPage(tabs_);
  display_ = new PreferencesDisplayPage(custom_, tabs_);
  receiving_ = new CddbReceivingPage(tabs_);
  sending_ = new CddbSendingPage(tabs_);
  // Tabs are added in the order of PreferencesPage's values, so each page's enum value is its tab
  // index; the casts below rely on this.
  tabs_->addTab(general_, QStringLiteral("General"));
  tabs_->addTab(display_, QStringLiteral("Display"));
  tabs_->addTab(receiving_, QStringLiteral("CDDB Receiving"));
  tabs_->addTab(sending_, QStringLiteral("CDDB Sending"));

  general_->Load(s);
  display_->Load(s);
  receiving_->Load(s);
  // The site list comes from the context's lists, not from the settings.
  receiving_->FillSites(context_.lists.Sites());
  sending_->Load(s);
  general_->OnRestore([this] { RestoreCdPlayer(); });
  receiving_->OnUpdateList([this] { UpdateList(); });
  receiving_->OnTestServer([this] { TestServer(); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addWidget(buttons);

  // The opener's page wins over the remembered one. currentChanged is connected only afterwards,
  // so this first selection does not go through PageChanged.
  shownPage_ = static_cast<int>(page.value_or(rememberedPage));
  tabs_->setCurrentIndex(shownPage_);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
  // Both widgets are filtered: the bar sees clicks, wheel turns and its arrow keys, and the tab
  // widget sees the Ctrl page keys.
  tabs_->tabBar()->installEventFilter(this);
  tabs_->installEventFilter(this);
}

PreferencesSheet::~PreferencesSheet() = default;

platform::Prompter& PreferencesSheet::Messages() {
  if (context_.prompter) return *context_.prompter;
  // Created once, on the first message, and parented to the sheet.
  if (!ownPrompter_) ownPrompter_ = std::make_unique<ui::QtPrompter>(this);
  return *ownPrompter_;
}

bool PreferencesSheet::CheckIntro() {
  if (general_->IntroValue()) return true;
  Messages().Error(0, IntroRangeText());
  // Focus and selection go to the box so the user can retype at once.
  general_->Intro().setFocus();
  general_->Intro().selectAll();
  return false;
}

bool PreferencesSheet::WouldChangePage(const QObject* watched, const QEvent& event) const {
  const QTabBar* bar = tabs_->tabBar();
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (watched != bar) return false;
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      // A click that misses every tab gives -1; a click on the current tab, or with another
      // button, does not count.
      const int tab = bar->tabAt(mouse.position().toPoint());
      return mouse.button() == Qt::LeftButton && tab >= 0 && tab != bar->currentIndex();
    }
    case QEvent::Wheel:
      return watched == bar;
    case QEvent::KeyPress:
      return IsPageKey(static_cast<const QKeyEvent&>(event), watched == tabs_);
    default:
      return false;
  }
}

bool PreferencesSheet::eventFilter(QObject* watched, QEvent* event) {
  // Acts only while General is current and its duration is invalid; every other event passes to
  // the base class.
  if ((watched == tabs_ || watched == tabs_->tabBar()) &&
      tabs_->currentIndex() == static_cast<int>(PreferencesPage::General) && !general_->IntroValue() &&
      WouldChangePage(watched, *event)) {
    // Refused before the tab bar moves, so the other page never shows.
    CheckIntro();
    // Accepting the event and returning true swallows it, so neither the bar nor the tab widget
    // sees it.
    event->accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void PreferencesSheet::PageChanged(int index) {
  // Ignores the currentChanged that the turn-back below emits itself.
  if (turningBack_) return;
  // The General page is left only with a valid intro duration (also when a caller sets the page).
  if (shownPage_ == static_cast<int>(PreferencesPage::General) && !general_->IntroValue()) {
    // Setting the index back to General emits currentChanged again; turningBack_ makes that nested
    // call return at once, and shownPage_ stays General.
    turningBack_ = true;
    tabs_->setCurrentIndex(shownPage_);
    turningBack_ = false;
    CheckIntro();
    return;
  }
  shownPage_ = index;
}

void PreferencesSheet::done(int result) {
  // During a list update the nested event loop can still deliver OK, Cancel or Escape; these are
  // ignored until the worker has ended.
  if (busy_) return;
  if (result == QDialog::Accepted) {
    if (!general_->IntroValue()) {
      // Switches to General first, so the message and the focused box are on the visible page.
      tabs_->setCurrentIndex(static_cast<int>(PreferencesPage::General));
      CheckIntro();
      return;
    }
    // A text that cannot be stored keeps the sheet open, and nothing is applied.
    if (!TextsFit()) return;
    Apply();
  }
  const int page = tabs_->currentIndex();
  // Checked before the cast, so a current index of -1 leaves the remembered page alone.
  if (page >= 0 && page <= static_cast<int>(PreferencesPage::CddbSending))
    rememberedPage = static_cast<PreferencesPage>(page);
  QDialog::done(result);
}

bool PreferencesSheet::TextsFit() {
  struct Field {
    QLineEdit& box;
    PreferencesPage page;
    const char* name;
  };
  // Fields are checked in this order, and only the first one that fails is reported and focused.
  for (const Field& f : {Field{receiving_->Login(), PreferencesPage::CddbReceiving, "Login"},
                         Field{receiving_->Password(), PreferencesPage::CddbReceiving, "Pass."},
                         Field{sending_->Email(), PreferencesPage::CddbSending, "Your e-mail address"}}) {
    if (FitsAnsi(f.box.text())) continue;
    tabs_->setCurrentIndex(static_cast<int>(f.page));
    Messages().Error(0, std::string("The \"") + f.name + "\" field contains characters that cannot be stored. " +
                            "Please use Western European characters only.");
    f.box.setFocus();
    f.box.selectAll();
    return false;
  }
  return true;
}

void PreferencesSheet::Apply() {
  // Only the values the pages edit change: what the player changed while the sheet was open (the
  // volume, the drive, the positions) stays.
  context_.session.Change([this](settings::Settings& s) {
    // The pages write, in tab order, into the settings the session hands over.
    general_->Store(s);
    display_->Store(s);
    receiving_->Store(s);
    sending_->Store(s);
    s.customColors = custom_;
    // Runs after sending_->Store, so user and host are split from the address just stored.
    settings::SplitEmail(s.email, s.emailUser, s.emailHost);
  });
}

void PreferencesSheet::UpdateList() {
  // The proxy comes from the page's current choice, applied to a copy of the current settings.
  net::HttpOptions http = app::HttpOptionsFrom(receiving_->WithPageProxy(context_.session.Current()));
  // The worker updates a copy, and the program's lists are replaced only after it has ended, so
  // nothing reads lists while they are being written.
  app::CddbSiteLists lists = context_.lists;
  cddb::ListUpdate sites = cddb::ListUpdate::Unchanged;
  cddb::ListUpdate categories = cddb::ListUpdate::Unchanged;
  bool sitesSaved = false;
  bool categoriesSaved = false;
  busy_ = true;
  RunOffUiThread(*this, [&](const std::atomic<bool>& abort) {
    // The abort flag goes into the HTTP options so the exchange can end its waits early.
    http.abort = &abort;
    sites = lists.UpdateSites(http, &sitesSaved);
    categories = lists.UpdateCategories(http, &categoriesSaved);
  });
  busy_ = false;
  context_.lists = std::move(lists);

  // Each list that could not be fetched says so (twice when the server is not reached at all).
  const std::string unreachable = cddb::UnableToConnectMessage(cddb::kDefaultCddbSite);
  // A missing save is reported for the site list on any result but a failed connection, and for
  // the category list only when it was replaced.
  if (sites == cddb::ListUpdate::ConnectFailed) Messages().Error(0, unreachable);
  else if (!sitesSaved) Messages().Error(0, "The CDDB site list could not be saved in " + cddb::SitesFile().string() + ".");
  if (categories == cddb::ListUpdate::ConnectFailed) Messages().Error(0, unreachable);
  else if (categories == cddb::ListUpdate::Replaced && !categoriesSaved)
    Messages().Error(0, "The CDDB category list could not be saved in " + cddb::CategoriesFile().string() + ".");
  // The receiving page is refilled from the lists just stored in the context.
  receiving_->FillSites(context_.lists.Sites());
}

void PreferencesSheet::TestServer() {
  const net::HttpOptions http = app::HttpOptionsFrom(receiving_->WithPageProxy(context_.session.Current()));
  const std::string host = receiving_->ServerAddress();
  // A test function in the context takes the place of the server test dialog.
  if (context_.testServer) context_.testServer(host, http, this);
  else TestCddbServer(host, http, this);
}

void PreferencesSheet::RestoreCdPlayer() {
  const app::ShellChangeResult result = context_.restoreCdPlayer
                                            ? context_.restoreCdPlayer()
                                            : app::ShellIntegration(context_.session.Registry()).RestoreSystemCdPlayer();
  app::ReportShellChange(result, Messages());
}

bool RunPreferences(PreferencesContext& context, std::optional<PreferencesPage> page, QWidget* parent) {
  // The sheet lives on the stack for the modal run and is destroyed when the call returns.
  PreferencesSheet sheet(context, page, parent);
  return sheet.exec() == QDialog::Accepted;
}

}  // namespace kv::dialogs
