#pragma once
// The "Preferences" sheet: four pages over the settings of the session ("General", "Display",
// "CDDB Receiving", "CDDB Sending"), OK and Cancel. The pages show the settings as they are when
// the sheet opens; OK puts every page value into the settings through one change of the session
// (the e-mail address split again, a newly chosen display colour stored as its hue), whose
// subscribers then apply what changed: the window (tooltips, colour, full-screen backdrop,
// scrolling, always on top, task-bar entry), the engine (mixer line), the tray (its icon, and the
// window shown again when neither is left), the lookup (CDDB site and proxy). Cancel and the close
// box change nothing. The page shown first is the one active when a sheet last ended, for the run
// of the program, unless the opener asks for one.
//
// The General page is left only with a valid intro duration: a click, key or wheel turn that would
// change the page is refused (with the message) before the page changes. OK also refuses a login,
// password or e-mail address holding a character the stored Windows-1252 form cannot carry, naming
// the field, rather than storing a different secret.
//
// "&Update the list..." and "&Test the server..." use the page's proxy choice, not yet stored, in
// place of the stored one for that step only (the stored settings are never touched); the list
// update runs on a worker under the busy cursor.
//
// User-interface thread only.

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/prompter.h"
#include "player/app/cddb_site_lists.h"
#include "player/app/settings_session.h"
#include "player/app/shell_integration.h"
#include "player/dialogs/preferences/colour_button.h"
#include "player/net/http_options.h"

class QTabWidget;

namespace kv::dialogs {

class PreferencesGeneralPage;
class PreferencesDisplayPage;
class CddbReceivingPage;
class CddbSendingPage;

enum class PreferencesPage { General = 0, Display = 1, CddbReceiving = 2, CddbSending = 3 };

// The page the next sheet opened without a page of its own shows (for the run, never stored).
PreferencesPage RememberedPreferencesPage();
void SetRememberedPreferencesPage(PreferencesPage page);

struct PreferencesContext {
  app::SettingsSession& session;
  // The program's CDDB site and category lists (the update replaces them).
  app::CddbSiteLists& lists;
  // The sheet's messages; none: message boxes over the sheet.
  platform::Prompter* prompter = nullptr;
  // "&Restore CD Player..."; none: the program's shell integration over the session's registry.
  std::function<app::ShellChangeResult()> restoreCdPlayer;
  // "&Test the server..."; none: the server test dialog.
  std::function<void(const std::string& host, const net::HttpOptions& http, QWidget* sheet)> testServer;
};

class PreferencesSheet final : public QDialog {
 public:
  PreferencesSheet(PreferencesContext& context, std::optional<PreferencesPage> page, QWidget* parent = nullptr);
  ~PreferencesSheet() override;

  void UpdateList();
  void TestServer();
  void RestoreCdPlayer();
  // OK checks the intro duration, then applies; every ending remembers the page.
  void done(int result) override;
  // Watches the tabs for the user's ways of changing the page.
  bool eventFilter(QObject* watched, QEvent* event) override;

  QTabWidget& Tabs() { return *tabs_; }
  PreferencesGeneralPage& General() { return *general_; }
  PreferencesDisplayPage& Display() { return *display_; }
  CddbReceivingPage& Receiving() { return *receiving_; }
  CddbSendingPage& Sending() { return *sending_; }
  // The sheet's copy of the 16 custom colours (the colour dialog's), stored by OK.
  const CustomColours& Custom() const { return custom_; }

 private:
  platform::Prompter& Messages();
  bool CheckIntro();
  bool WouldChangePage(const QObject* watched, const QEvent& event) const;
  bool TextsFit();
  void PageChanged(int index);
  void Apply();

  PreferencesContext& context_;
  std::unique_ptr<platform::Prompter> ownPrompter_;
  CustomColours custom_{};
  QTabWidget* tabs_;
  PreferencesGeneralPage* general_;
  PreferencesDisplayPage* display_;
  CddbReceivingPage* receiving_;
  CddbSendingPage* sending_;
  int shownPage_ = 0;
  bool turningBack_ = false;
  bool busy_ = false;
};

// Opens the sheet modally at `page` (none: the remembered page); true when it ended with OK.
bool RunPreferences(PreferencesContext& context, std::optional<PreferencesPage> page, QWidget* parent);

}  // namespace kv::dialogs
