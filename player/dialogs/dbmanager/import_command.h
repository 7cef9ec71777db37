#pragma once
// The Import command in windows: the file dialog, the scan and the merge under the progress dialog
// "Import...", the options dialog between them (Keep or Overwrite), the messages; and the start-up
// offer to import the database of version 2.1. User-interface thread only.

#include <QDialog>

#include <filesystem>
#include <optional>
#include <string>

#include "player/app/import_file.h"
#include "player/dialogs/dbmanager/command_context.h"

class QRadioButton;

namespace kv::dialogs {

// "Import...": the file, its format, the number of discs found, the file's date and time, Keep the
// existing disc (preset) or Overwrite it, and IMPORT! / Cancel.
class ImportOptionsDialog final : public QDialog {
 public:
  ImportOptionsDialog(const std::filesystem::path& source, const db::ImportScan& scan, QWidget* parent = nullptr);
  db::ImportMode Mode() const;

 private:
  QRadioButton* overwrite_;
};

// The windows' side of app::ImportFile: each worker under the progress dialog, the options dialog
// (or a fixed mode: the automatic import keeps the existing discs without asking).
class QtImportFrontEnd final : public app::ImportFrontEnd {
 public:
  QtImportFrontEnd(DatabaseCommandContext& context, QWidget* parent, std::optional<db::ImportMode> fixedMode = {})
      : context_(context), parent_(parent), fixedMode_(fixedMode) {}
  void RunWorker(const char* text, platform::WorkerBlock& block,
                 const std::function<void(platform::WorkerBlock&)>& body) override;
  std::optional<db::ImportMode> ChooseMode(const std::filesystem::path& source, const db::ImportScan& scan) override;

 private:
  DatabaseCommandContext& context_;
  QWidget* parent_;
  std::optional<db::ImportMode> fixedMode_;
};

// ImportFile with the windows, then its messages; after an import the index is saved when it
// changed and the current disc looked up again. `automatic`: Keep, no options dialog. True when
// discs were imported.
bool ImportWithWindows(DatabaseCommandContext& context, const std::filesystem::path& source, QWidget* parent,
                       bool automatic = false);
// The menu command and the manager's button: the file dialog with the last import file, which
// becomes "ImportFileName", then ImportWithWindows.
bool RunImportCommand(DatabaseCommandContext& context, QWidget* parent);
// Once the main window exists: the offer of the older version's database beside `programFolder`
// when "AutoImportV21" is 0; stores "AutoImportV21". True when the offer was made.
bool OfferStartupImport(DatabaseCommandContext& context, QWidget* parent, const std::string& programFolder);

}  // namespace kv::dialogs
