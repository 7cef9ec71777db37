// kvcdplay [play DRIVE|IMAGE [TRACK] | FILE.dbd | DRIVE|IMAGE]
// The player window: the front panel with its display running on the engine, on the source the
// application layer chooses (the player's command line, or a drive or disc image given alone as
// `kvcd play` takes it; else the saved drive, the first drive with an audio disc, the demo disc).
// The 100 ms timer ticks the core, then the display. The window's buttons, menus and keys run the
// commands of its command table: the player's own are bound here, and each dialog is bound to its
// command as it comes (window.Commands().Bind(id, handler)); until then its items stay greyed.

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/marshalling_prompter.h"
#include "player/app/player_core.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/app/source_choice.h"
#include "player/app/settings_mappings.h"
#include "player/desktop/desktop_wiring.h"
#include "player/dialogs/cddb/cddb_commands.h"
#include "player/dialogs/cddb/match_choice_dialog.h"
#include "player/dialogs/cddb/sheet_query.h"
#include "player/dialogs/dbmanager/command_context.h"
#include "player/dialogs/dbmanager/database_manager.h"
#include "player/dialogs/dbmanager/export_wizard.h"
#include "player/dialogs/dbmanager/import_command.h"
#include "player/dialogs/dbmanager/pack_command.h"
#include "player/dialogs/dbmanager/print_command.h"
#include "player/dialogs/dbmanager/search_command.h"
#include "player/dialogs/preferences/preferences_command.h"
#include "player/dialogs/properties/player_disc_editor.h"
#include "player/dialogs/startup/about_box.h"
#include "player/dialogs/startup/startup_notices.h"
#include "player/dialogs/update/update_wiring.h"
#include "player/kvcdplay/exit_sequence.h"
#include "player/kvcdplay/startup_sequence.h"
#include "player/kvcdplay/shown_report.h"
#include "player/ui/command_ids.h"
#include "player/ui/player_commands.h"
#include "player/ui/player_window.h"
#include "player/ui/qt_dispatcher.h"
#include "player/ui/qt_prompter.h"
#include "player/ui/qt_skin.h"
#include "player/ui/window_settings.h"

namespace {

// One tick of audio on a sink without a clock of its own (no sound card): the window's timer
// paces it, so the player still keeps real time.
constexpr int kFramesPerTick = 44100 / 10;

}  // namespace

int main(int argc, char** argv) {
  using namespace kv;
  kvcdplay::StartupSequence startup(argc, argv);  // one running copy: a second start hands over and ends
  if (startup.HandedOver()) return 0;
  // With an X server prefer it: window positions can be read and set there, not on native Wayland.
  if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "xcb", 0);
  // Every window is painted by the CPU: loading the GL integration would only delay the first one.
  if (!std::getenv("QT_XCB_GL_INTEGRATION")) ::setenv("QT_XCB_GL_INTEGRATION", "none", 0);

  const auto session = app::SettingsSession::OpenProgram(stderr);
  const settings::Settings& settings = session->Current();
  // The pictures are decoded and tinted (no Qt) while Qt connects to the display.
  std::string skinError;
  std::future<std::optional<skin::PreparedSkin>> preparing =
      std::async(std::launch::async, [hue = settings.displayColorHue, &skinError] {
        return skin::PrepareSkin(skin::EmbeddedSkinPictures(), hue, &skinError);
      });
  QApplication application(argc, argv);
  kvcdplay::ExitSequence exiting;  // SIGTERM, SIGINT and the session's end
  const std::optional<skin::PreparedSkin> prepared = preparing.get();
  if (!prepared) {
    std::fprintf(stderr, "kvcdplay: %s\n", skinError.c_str());
    return 1;
  }
  const ui::QtSkin skin = ui::ToQtSkin(*prepared);
  // The splash covers the database load.
  startup.Prepare(*session, skin.splash);
  std::string error;

  ui::PlayerWindow window;
  window.SetSkin(skin);
  window.ApplyPreferences(ui::PreferencesFrom(settings));
  window.SetPlacement(ui::PlacementFrom(settings));
  ui::QtPrompter boxes(&window);
  ui::QtDispatcher dispatcher;
  platform::MarshallingPrompter prompter(boxes, dispatcher);

  app::PlayerDatabase database(*session, prompter);
  const bool stored = database.Open();
  if (!stored)
    std::fprintf(stderr, "kvcdplay: cannot open the database in %s; discs are not stored\n",
                 database.Folder().string().c_str());
  app::SinkChoice sink = app::ChooseAudioSink({});
  if (!sink.note.empty()) std::fprintf(stderr, "kvcdplay: %s\n", sink.note.c_str());
  // Close matches of a lookup are offered in the match choice, asked from the lookup's worker.
  dialogs::WorkerMatchChooser matchChoice(prompter, &window);
  app::MachineSources sources;

  app::PlayerCore* player = nullptr;
  // The program-wide CDDB site and category lists: the preferences update them, a submission checks
  // its category against them.
  app::CddbSiteLists cddbLists;
  // The batch query and the submissions; the current disc is saved before a batch and read again after.
  dialogs::CddbCommandsContext cddbCommands{
      *session, prompter, cddbLists, stored ? &database : nullptr, {},
      [&player] {
        if (player) player->Engine().SaveDiscIfModified();
      },
      [&player] {
        if (player) player->Engine().ReloadDisc();
      }};

  // The disc properties, over the window: "&Disc Properties..." and the custom play list's page.
  // "Query CDDB..." looks the sheet's copy up under the query progress dialog, on the server set now.
  dialogs::PlayerDiscEditor discEditor(
      dialogs::DiscPropertiesContext{
          prompter, {}, skin.lit,
          dialogs::SheetCddbQuery([&session] { return app::CddbServerFrom(session->Current()); }, prompter),
          dialogs::SheetCddbSubmit(cddbCommands)},
      &window);

  // The database windows: the manager, Search a Disc, Import, Export, Reindex & Pack, and the
  // automatic pack under the progress dialog. The current disc is saved before and read again after.
  dialogs::DatabaseCommandsMemory databaseMemory;
  dialogs::DatabaseCommandContext databaseCommands{
      database,
      *session,
      prompter,
      databaseMemory,
      dialogs::DatabaseProgressRunner(prompter, &window),
      [&discEditor](db::CDisqueObject& copy, QWidget* parent) {
        return dialogs::ShowDiscProperties(copy, discEditor.Context(), dialogs::SheetOpening::RememberedPage, parent);
      },
      {},
      {},
      {},
      [&player] {
        if (player) player->Engine().SaveDiscIfModified();
      },
      [&player] {
        if (player) player->Engine().ReloadDisc();
      },
      {}};
  databaseCommands.print = [&databaseCommands](QWidget* parent) { dialogs::RunPrintCommand(databaseCommands, parent); };
  dialogs::WindowPackNow windowPackNow(databaseCommands);
  if (stored) database.SetPackNow(windowPackNow);
  dialogs::QtImportFrontEnd importProgress(databaseCommands, &window);
  // The older version's database is always merged keeping the discs already here.
  dialogs::QtImportFrontEnd olderVersionImport(databaseCommands, &window, db::ImportMode::Keep);

  // The preferences: applied through the session, which the window, the engine and the lookup follow;
  // the window's own come first (the core subscribes as it is made).
  const app::SettingsSubscription followPreferences =
      session->Subscribe([&window](const settings::Settings& s) { window.ApplyPreferences(ui::PreferencesFrom(s)); });
  dialogs::PreferencesContext preferences{*session, cddbLists};
  // Missing submission parameters are edited on the preferences' "CDDB Sending" page.
  cddbCommands.openCddbSendingPreferences = dialogs::CddbSendingPreferencesOpener(preferences);

  int status = 0;
  // "&Apply Patch..." ends the program; the patch program starts once the exit steps below are done.
  dialogs::PatchAfterExit patchAfterExit;
  {
    app::PlayerFrontEnd frontEnd{window.View(), prompter, matchChoice, &dispatcher};
    frontEnd.editor = &discEditor;
    if (stored) frontEnd.import = &importProgress;
    app::PlayerCore core(*session, stored ? &database : nullptr, sources, std::move(sink.sink), frontEnd, true,
                         static_cast<std::uint32_t>(std::time(nullptr)));
    player = &core;
    if (!core.Start(startup.CoreRequest(), error)) std::fprintf(stderr, "kvcdplay: %s\n", error.c_str());
    ui::BindPlayerCommands(window, core, {.canEditPlayList = true});
    window.Commands().Bind(ui::cmd::kDiscProperties, [&discEditor, &core] { discEditor.EditCurrentDisc(core); });
    window.Commands().EnableWhen(ui::cmd::kDiscProperties, [&core] { return core.Engine().AudioDisc(); });
    dialogs::BindCddbCommands(window, core, cddbCommands);

    playback::AudioOut& audio = core.Audio();
    window.Start([&core, &audio, &database, stored] {
      // Only a playing drive has audio to hand on; an idle player leaves the audio thread asleep.
      if (audio.IsVirtual() && core.Engine().Playing() && !core.Engine().Paused()) audio.RunFor(kFramesPerTick);
      // While a database window's worker holds the database (a pack, an import, a search, an
      // export) the player's own steps wait for the next tick: a disc read now would freeze the
      // window, and while that worker waits on the stop question only this thread can answer.
      if (stored && database.Owner().LongStepRunning()) return;
      core.Tick();
    });
    // Closing the player window ends the program, also when it has no task-bar entry.
    application.setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &ui::PlayerWindow::Closed, &application, &QApplication::quit);
    kvcdplay::ReportWhenShown(window);
    window.Commands().Bind(ui::cmd::kAbout, [&window, &skin] { dialogs::AboutBox(skin.splash, &window).exec(); });
    window.Commands().Bind(ui::cmd::kWelcome, [&window, &session] { dialogs::RunWelcome(*session, &window); });
    dialogs::BindOnlineUpdate(window, *session, patchAfterExit);
    if (stored) {
      window.Commands().Bind(ui::cmd::kDatabaseManager,
                             [&] { dialogs::RunDatabaseManager(databaseCommands, &window); });
      window.Commands().Bind(ui::cmd::kSearchDisc, [&] { dialogs::RunSearchDiscCommand(databaseCommands, &window); });
      window.Commands().Bind(ui::cmd::kImportDiscs, [&] { dialogs::RunImportCommand(databaseCommands, &window); });
      window.Commands().Bind(ui::cmd::kExportDiscs, [&] { dialogs::RunExportCommand(databaseCommands, &window); });
      window.Commands().Bind(ui::cmd::kReindexPack, [&] { dialogs::RunPackCommand(databaseCommands); });
      window.Commands().Bind(ui::cmd::kPrint, [&] { dialogs::RunPrintCommand(databaseCommands, &window); });
      window.Commands().EnableWhen(ui::cmd::kExportDiscs, [&database] { return database.HoldsDiscs(); });
      window.Commands().EnableWhen(ui::cmd::kReindexPack, [&database] { return database.HoldsDiscs(); });
    }
    dialogs::BindPreferencesCommand(window, preferences);
    // The tray icon and the desktop's media controls (MPRIS2).
    std::unique_ptr<desktop::PlayerDesktop> onDesktop = desktop::AttachDesktop(window, core, *session);
    startup.Finish({window, core, *session, stored ? &database : nullptr, prompter, exiting,
                    stored ? &olderVersionImport : nullptr,
                    [&database, stored] { return stored && database.Owner().LongStepRunning(); },
                    [tray = QPointer<desktop::TrayController>(onDesktop->tray.get())] {
                      return tray && tray->Tray().Shown();
                    }});
    status = application.exec();
    player = nullptr;
    onDesktop.reset();

    prompter.Shutdown();  // a worker still asking gets its answer; the core then ends its workers
    session->Change([&window](settings::Settings& s) { ui::StorePlacement(window.Placement(), s); });
    if (!core.Exit()) std::fprintf(stderr, "kvcdplay: %s\n", app::NotSavedText(core.LastProblem()).c_str());
    if (!core.FinishAudio()) std::fprintf(stderr, "kvcdplay: cannot write the audio to %s\n", audio.SinkName().c_str());
  }
  if (!patchAfterExit.StartIfArmed(platform::ProgramFolder())) status = 1;
  return status;
}
