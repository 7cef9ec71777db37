/*
 * Runs the start-up steps that need no window. The old-version import is offered through
 * db::OfferPreviousVersionImport with ImportFile as its callback. The start-up notices are derived
 * from the settings and the command line. Tip indices are mapped onto the contiguous string-id
 * range from kFirstTip to kLastTip.
 */
#include "player/app/startup_steps.h"

#include "platform/string_table.h"
#include "player/database/import_startup.h"
#include "player/database/import_types.h"

namespace kv::app {

bool OfferOlderVersionImport(SettingsSession& settings, PlayerDatabase& database, platform::Prompter& prompter,
                             ImportFrontEnd& importer, const std::function<bool()>& quitting) {
  // Any non-zero stored value means the offer was already settled at an earlier start.
  if (settings.Current().autoImportV21 != 0) return false;
  std::int32_t flag = 0;
  // flag receives the value to store. The callback returns true only for Imported, so
  // NothingToImport or a failure counts as a failed import.
  const bool asked = db::OfferPreviousVersionImport(
      flag, database.Folder().string() + "/", prompter, [&](const std::filesystem::path& older) {
        const ImportResult result = ImportFile(database, older, importer);
        if (result.outcome == ImportOutcome::NothingToImport) prompter.Error(0, db::kNothingToImportText);
        if (!result.merge.notice.empty()) prompter.Inform(0, result.merge.notice);
        return result.outcome == ImportOutcome::Imported;
      });
  // When quitting, nothing is stored, so the offer runs again at the next start.
  if (quitting && quitting()) return asked;
  settings.Change([flag](settings::Settings& s) { s.autoImportV21 = flag; });
  // Kept at once: a player that ends badly must not ask again at its next start.
  settings.WriteProfileInteger("misc", "AutoImportV21", flag);
  return asked;
}

StartupNotices PlanStartupNotices(const settings::Settings& settings, std::string_view commandLine,
                                  const std::function<bool()>& isDefaultCdPlayer) {
  StartupNotices notices;
  if (!commandLine.empty()) return notices;
  // && short-circuits, so isDefaultCdPlayer runs only while ShowWarning is on.
  notices.defaultPlayer = settings.showWarning != 0 && !isDefaultCdPlayer();
  notices.welcome = settings.showBienvenue != 0;
  return notices;
}

int TipCount() { return platform::strings::kLastTip - platform::strings::kFirstTip + 1; }

int TipStringId(int index) {
  const int count = TipCount();
  // % keeps the sign of the dividend, hence the second modulo. For example, with a count of 29 and
  // an index of -1: -1 % 29 = -1, -1 + 29 = 28, 28 % 29 = 28, which names the last tip.
  return platform::strings::kFirstTip + ((index % count) + count) % count;
}

std::string TipText(int index) { return platform::LoadString(TipStringId(index)); }

// This wraps around: with 29 tips, index 28 gives TipStringId(29), which is kFirstTip, so the
// result is 0.
int NextTipIndex(int index) { return TipStringId(index + 1) - platform::strings::kFirstTip; }

}  // namespace kv::app
