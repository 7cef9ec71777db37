#pragma once
// What the database windows work with: the player's database and settings, the message boxes,
// the progress dialog of the workers, and the pieces the player lends them (the disc properties
// sheet, the print command and its printer, the file dialogs, the current disc's save and reload). Tests put
// their own runner and choosers in.
//
// User-interface thread only. Workers run through `runWorker`; they reach the database through
// its owner as a long step and hand back copies, never index entries. While a worker runs, the
// player takes no database step of its own on this thread but saves (a read would wait for the
// worker with the window frozen): it pauses its disc reads while these windows are open, as the
// database owner's rules ask.

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/prompter.h"
#include "platform/worker.h"
#include "player/app/player_database.h"
#include "player/app/settings_session.h"
#include "player/database/database.h"
#include "player/database/disque_object.h"

class QDialog;
class QPrinter;
class QWidget;

namespace kv::dialogs {

// What the database commands keep for the rest of the run.
struct DatabaseCommandsMemory {
  db::SearchCriteria searchCriteria;  // Search a Disc's, lower-cased
  db::SearchCriteria exportCriteria;  // Export's, lower-cased
  db::SearchCriteria printCriteria;   // Print's, lower-cased
  int exportFormat = 0;               // 0 database, 1 CD Player, 2 CSV
  std::string rememberedArtist;       // the manager's last artist (its Name)
};

// A disc the manager opens on (as Search a Disc hands it over).
struct DiscToShow {
  std::int32_t cddbId = 0;
  std::int32_t internalId = 0;
  std::string artist;
};

// Runs `body` as a worker under the progress dialog titled `title` showing `text`, until its end.
// Cancel asks `cancelQuestion` (none when empty) and then sets block.cancel.
using DbWorkerRunner =
    std::function<void(const QString& title, const QString& text, const std::string& cancelQuestion,
                       std::function<void(platform::WorkerBlock&)> body, platform::WorkerBlock& block)>;
// Shows the disc property sheet on `copy`; true for OK (the copy holds the edits).
using DiscEditor = std::function<bool(db::CDisqueObject& copy, QWidget* parent)>;
// Runs a modal dialog of these commands and returns its result (null: QDialog::exec).
using DialogRunner = std::function<int(QDialog&)>;
// A file dialog proposing `proposed`; nullopt for Cancel.
using FileChooser =
    std::function<std::optional<std::filesystem::path>(QWidget* parent, const std::filesystem::path& proposed)>;

struct DatabaseCommandContext {
  app::PlayerDatabase& database;  // opened
  app::SettingsSession& settings;
  platform::Prompter& prompter;  // messages of this layer use string number 0
  DatabaseCommandsMemory& memory;
  DbWorkerRunner runWorker;                 // null: DatabaseProgressRunner without a parent
  DiscEditor editDisc;                      // null: disc properties do nothing
  std::function<void(QWidget*)> print;      // the Print command; null: its button is disabled
  FileChooser chooseImportFile;             // null: ImportFileDialog
  FileChooser chooseExportFile;             // null: ExportFileDialog
  std::function<void()> saveCurrentDisc;    // before the manager opens: the current disc, if modified
  std::function<void()> reloadCurrentDisc;  // after the database changed: look it up again, refresh
  DialogRunner runDialog;                   // null: exec()
  // The printer the Print command prints on; null: ChoosePrinterWithDialog.
  std::function<std::unique_ptr<QPrinter>(QWidget* parent)> choosePrinter;
};

// The program's progress dialog (player/ui) as the runner.
DbWorkerRunner DatabaseProgressRunner(platform::Prompter& prompter, QWidget* parent = nullptr);
// "Import..." with the importable types; "Export..." asking for the file to create.
FileChooser ImportFileDialog();
FileChooser ExportFileDialog();

// Runs a modal dialog through the context's runner.
int RunDialog(DatabaseCommandContext& context, QDialog& dialog);
// Runs a database worker through the context's runner.
void RunDatabaseWorker(DatabaseCommandContext& context, const char* title, const char* text, const char* cancelQuestion,
                       std::function<void(platform::WorkerBlock&)> body, platform::WorkerBlock& block);

}  // namespace kv::dialogs
