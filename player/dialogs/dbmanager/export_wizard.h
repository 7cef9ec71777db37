#pragma once
// The Export command: a three-step wizard (criteria and the search, the found discs with Remove,
// the format and its options with the file to create), then the export worker under the progress
// dialog. User-interface thread only; the workers read the database as long steps of its owner.

#include <QWizard>

#include <filesystem>
#include <vector>

#include "player/database/export_discs.h"
#include "player/dialogs/dbmanager/command_context.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;

namespace kv::dialogs {

class CriteriaForm;
class FoundDiscsModel;

class ExportWizard final : public QWizard {
 public:
  enum Page { kCriteria = 1, kFound = 2, kFormat = 3 };
  explicit ExportWizard(DatabaseCommandContext& context, QWidget* parent = nullptr);

  DatabaseCommandContext& Context() { return context_; }
  // The found discs, less the ones removed in step 2.
  std::vector<db::CIndexObject>& Found();
  FoundDiscsModel& FoundModel() { return *found_; }
  // What Finish settled on.
  const std::filesystem::path& File() const { return file_; }
  db::ExportFormat Format() const { return format_; }
  void Settle(const std::filesystem::path& file, db::ExportFormat format) {
    file_ = file;
    format_ = format;
  }

 private:
  DatabaseCommandContext& context_;
  FoundDiscsModel* found_;
  std::filesystem::path file_;
  db::ExportFormat format_ = db::ExportFormat::Database;
};

// The file proposed when "ExportFileName" is empty: "Export.dbd" on the desktop.
std::filesystem::path DefaultExportFile();

// The wizard, then the export; true when a file was written.
bool RunExportCommand(DatabaseCommandContext& context, QWidget* parent);
// The export of `discs` under "Export - Process 2" with the export settings; true when written
// (a failure is told).
bool ExportWithProgress(DatabaseCommandContext& context, const std::vector<db::CIndexObject>& discs,
                        const std::filesystem::path& file, db::ExportFormat format);

inline constexpr const char* kExportSearchTitle = "Export - Process 1";
inline constexpr const char* kExportingTitle = "Export - Process 2";
inline constexpr const char* kExportingText = "Exporting ...";

}  // namespace kv::dialogs
