// kvcd-preferences-screenshots OUTPUT_DIR: the four pages of the preferences sheet over settings
// a user might have, and the colour chooser's pop-up dropped down under "Display Color", painted
// offscreen. The settings live in memory and nothing reaches a network.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/registry.h"
#include "platform/registry_memory.h"
#include "platform/secret_store.h"
#include "player/app/cddb_site_lists.h"
#include "player/app/settings_session.h"
#include "player/dialogs/preferences/colour_button.h"
#include "player/dialogs/preferences/display_page.h"
#include "player/dialogs/preferences/preferences_sheet.h"

namespace {

// Counts the PNG files that could not be written. main turns any count above zero into exit status
// 1, but only after every picture has been tried.
int g_failures = 0;

// Shows nothing and declines every question, so no dialog box can stop an offscreen run.
struct NoMessages final : kv::platform::Prompter {
  bool Ask(int, const std::string&) override { return false; }
  void Inform(int, const std::string&) override {}
  void Error(int, const std::string&) override {}
  Choice AskRetryIgnoreAbort(int, const std::string&) override { return Choice::Abort; }
};

// Writes `image` as DIR/NAME.png. A failed save is reported on stderr and counted, and the run
// goes on with the next picture.
void Save(const QImage& image, const QString& dir, const char* name) {
  const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    ++g_failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvcd-preferences-screenshots OUTPUT_DIR\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The site lists are read from (and would be saved to) a folder of our own, never the user's.
  const QString data = QDir::tempPath() + QStringLiteral("/kvcd-preferences-screenshots");
  QDir().mkpath(data);
  ::setenv("KVCD_DATA_DIR", data.toLocal8Bit().constData(), 1);
  // QApplication is built only after the platform variable is set, because Qt picks its platform
  // when the application starts. The setenv call with 0 keeps a platform the caller already chose.
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);

  // The registry sits on memory hive storage, so the Change below edits only this run's copy of
  // the settings.
  kv::platform::Registry registry(std::make_shared<kv::platform::MemoryHiveStorage>());
  const std::unique_ptr<kv::platform::SecretStore> secrets = kv::platform::MakeSessionSecretStore();
  kv::app::SettingsSession session(registry, *secrets);
  session.Change([](kv::settings::Settings& s) {
    s.useProxy = 1;
    s.proxyAddress = "proxy.myprovider.com";
    s.proxyPort = 8080;
    s.useProxyAuthentication = 0;
    s.smtpHost = "smtp.myprovider.com";
    s.email = "jane.doe@myprovider.com";
    s.cddbSite = "gnudb.gnudb.org";
  });
  kv::app::CddbSiteLists lists;
  lists.ReplaceSites({{"gnudb.gnudb.org", 80, "N000.00", "W000.00", "Main CDDB Site"},
                      {"cddb.eu.example.org", 8880, "N048.51", "E002.21", "Paris, France"},
                      {"cddb.us.example.org", 8880, "N037.47", "W122.25", "San Francisco, USA"},
                      {"cddb.jp.example.org", 8880, "N035.41", "E139.41", "Tokyo, Japan"}});
  NoMessages messages;
  kv::dialogs::PreferencesContext context{session, lists, &messages};
  kv::dialogs::PreferencesSheet sheet(context, kv::dialogs::PreferencesPage::General);
  sheet.show();
  // Marking the sheet as the active window makes the grabs paint it with the active palette.
  QApplication::setActiveWindow(&sheet);

  const char* names[] = {"general", "display", "cddb-receiving", "cddb-sending"};
  // Each index is both the tab to show and the entry of names[] to use, so the file names follow
  // the sheet's tab order.
  for (int page = 0; page < 4; ++page) {
    sheet.Tabs().setCurrentIndex(page);
    sheet.Tabs().setFocus();
    // Lets the tab switch and the focus change repaint before grab() copies the widget.
    QApplication::processEvents();
    Save(sheet.grab().toImage(), out, names[page]);
  }

  // The pop-up under "Display Color", "Blue" marked, drawn where it drops down over the sheet.
  sheet.Tabs().setCurrentIndex(1);
  QApplication::processEvents();
  kv::dialogs::ColourButton& button = sheet.Display().DisplayColour();
  button.DropDown();
  kv::dialogs::ColourPopup* popup = button.Popup();
  // Without a popup there is nothing to picture, so the run ends with status 1 before
  // colour-popup.png is written.
  if (!popup) return 1;
  popup->setFocus();
  QApplication::processEvents();
  // sendEvent delivers each Right-arrow press to the popup's own key handling at once, one after
  // another, before anything is painted.
  for (int i = 0; i < 13; ++i) {
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(popup, &right);
  }
  QApplication::processEvents();
  QImage picture = sheet.grab().toImage();
  {
    QPainter p(&picture);
    // The sheet's grab leaves the popup out, so the popup's own grab is painted in at the offset
    // between the two widgets' positions.
    p.drawPixmap(popup->pos() - sheet.pos(), popup->grab());
  }
  Save(picture, out, "colour-popup");
  popup->close();
  // The exit status is 1 if any picture failed to save and 0 otherwise.
  return g_failures == 0 ? 0 : 1;
}
