#include "player/dialogs/cddb/cddb_commands.h"

#include <QGuiApplication>

#include "player/app/settings_mappings.h"
#include "player/dialogs/cddb/submit_dialogs.h"
#include "player/ui/command_ids.h"
#include "player/ui/player_window.h"

namespace kv::dialogs {

bool RunBatchQueryCommand(CddbCommandsContext& context, QWidget* parent, BatchJob* job) {
  if (!context.database) return false;
  {
    CBatchIntroDialog intro(parent);
    if (intro.exec() != QDialog::Accepted) return false;
  }
  if (context.saveCurrentDisc) context.saveCurrentDisc();
  BatchJob ownJob;
  BatchJob& run = job ? *job : ownJob;
  const cddb::BatchQuery work{&context.database->Owner(), app::CddbServerFrom(context.settings.Current()), nullptr};
  {
    // An automatic pack asked for by a save meanwhile waits until the run has ended.
    app::AutoPack::WorkerScope writing(context.database->Pack());
    CBatchQueryDialog dialog(run, work, context.prompter, parent);
    dialog.Run();
  }
  context.database->SaveIndexIfChanged();
  if (context.reloadCurrentDisc) context.reloadCurrentDisc();
  return true;
}

std::optional<app::SubmitOutcome> SubmitCurrentDisc(CddbCommandsContext& context, app::PlayerCore& core,
                                                     QWidget* parent) {
  std::optional<app::SubmitOutcome> outcome;
  QtSubmitFrontEnd frontEnd(context.prompter, context.openCddbSendingPreferences, parent);
  // A copy of the disc is submitted; with its new revision it replaces the disc (or goes to the
  // database when another disc came in meanwhile) and is saved at once. The check trims the title,
  // artist and category of the record itself: trimmed texts are kept so even when the disc is not
  // sent (a category of blanks is then stored empty).
  core.EditDiscProperties([&](db::CDisqueObject& copy) {
    const std::string title = copy.Title, artist = copy.Artist, category = copy.Category;
    outcome = app::SubmitDisc(copy, context.settings, context.lists, frontEnd, nullptr);
    const bool trimmed = copy.Title != title || copy.Artist != artist || copy.Category != category;
    return outcome == app::SubmitOutcome::Submitted || trimmed;
  });
  if (outcome == app::SubmitOutcome::Submitted && context.database) context.database->SaveIndexIfChanged();
  return outcome;
}

std::function<void(db::CDisqueObject& copy, QWidget* sheet)> SheetCddbSubmit(CddbCommandsContext& context) {
  return [&context](db::CDisqueObject& copy, QWidget* sheet) {
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
      CopySubmissionToClipboard(copy, context.prompter);
      return;
    }
    QtSubmitFrontEnd frontEnd(context.prompter, context.openCddbSendingPreferences, sheet);
    app::SubmitDisc(copy, context.settings, context.lists, frontEnd, nullptr);
  };
}

void BindCddbCommands(ui::PlayerWindow& window, app::PlayerCore& core, CddbCommandsContext& context) {
  ui::CommandTable& commands = window.Commands();
  if (context.database)
    commands.Bind(ui::cmd::kBatchQueryCddb, [&context, &window] { RunBatchQueryCommand(context, &window); });
  commands.Bind(ui::cmd::kSubmitCddb, [&context, &core, &window] { SubmitCurrentDisc(context, core, &window); });
  commands.EnableWhen(ui::cmd::kSubmitCddb, [&core] { return core.Engine().AudioDisc(); });
}

}  // namespace kv::dialogs
