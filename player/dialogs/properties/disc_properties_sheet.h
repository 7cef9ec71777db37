#pragma once
// The "Disc Properties" sheet: four pages over a working copy of a disc record ("General",
// "Tracks", "Custom Play List", "Miscellaneous"), OK, Cancel, "Query CDDB..." and "Submit to
// CDDB...". The sheet never touches the caller's record or the database: the caller takes the
// working copy when the sheet ends with OK (ShowDiscProperties does it for it).
//
// The page shown first is the one active when a sheet last closed (OK, Cancel or the close box),
// kept for the run of the program; the custom play list commands open it at "Custom Play List".
//
// User-interface thread only. The two CDDB buttons call hooks the CDDB windows fill; the sheet is
// modal while they run.

#include <QColor>
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "player/cddb/cddb_result.h"
#include "player/database/disque_object.h"

class QPushButton;
class QTabWidget;

namespace kv::dialogs {

class GeneralPage;
class TracksPage;
class PlayListPage;
class MiscPage;

// How the sheet's lookup ended.
struct SheetLookup {
  cddb::CddbQueryResult result = cddb::CddbQueryResult::Cancelled;
  bool filled = false;  // the working copy was filled from CDDB: every page shows it anew
  std::string server;   // the server asked (named by the connection error)
  std::string limitReason;  // why it failed when the whole-lookup limit ended it (told under the error)
};

struct DiscPropertiesContext {
  // The connection error (string 52) and no match (string 51) after "Query CDDB...".
  platform::Prompter& prompter;
  // The CDDB category names, asked every time "General" shows; none: the built-in list.
  std::function<std::vector<std::string>()> categories;
  // The player's display colour (selected track lines).
  QColor displayColor{255, 0, 0};
  // "Query CDDB...": runs the lookup on the working copy under its own windows (progress, choice)
  // and fills the copy on success; the sheet then shows the messages and the new texts. None: the
  // button is disabled.
  std::function<SheetLookup(db::CDisqueObject& copy, QWidget* sheet)> queryCddb;
  // "Submit to CDDB...": submits the working copy (the "General" texts as shown are put into it
  // first), which keeps its new revision. None: the button is disabled.
  std::function<void(db::CDisqueObject& copy, QWidget* sheet)> submitCddb;
};

enum class SheetPage { General = 0, Tracks = 1, PlayList = 2, Miscellaneous = 3 };
enum class SheetOpening { RememberedPage, PlayListPage };

// The page the next sheet opened at its remembered page shows (program-wide, for the run).
SheetPage RememberedSheetPage();
void SetRememberedSheetPage(SheetPage page);

class DiscPropertiesSheet final : public QDialog {
 public:
  // Works on a copy of `disc` (CopyFrom); `disc` is not touched.
  DiscPropertiesSheet(const db::CDisqueObject& disc, DiscPropertiesContext context, SheetOpening opening,
                      QWidget* parent = nullptr);
  ~DiscPropertiesSheet() override;

  // The working copy; after OK it holds every edit.
  const db::CDisqueObject& WorkingCopy() const { return copy_; }

  void QueryCddb();
  void SubmitCddb();
  // OK (remembers the page, writes the page texts into the copy), Cancel and the close box.
  void done(int result) override;

  QTabWidget& Tabs() { return *tabs_; }
  GeneralPage& General() { return *general_; }
  TracksPage& Tracks() { return *tracks_; }
  PlayListPage& PlayList() { return *playList_; }
  MiscPage& Misc() { return *misc_; }
  QPushButton& QueryButton() { return *query_; }
  QPushButton& SubmitButton() { return *submit_; }

 private:
  // Every page again from the working copy.
  void LoadPages();

  db::CDisqueObject copy_;
  DiscPropertiesContext context_;
  QTabWidget* tabs_;
  GeneralPage* general_;
  TracksPage* tracks_;
  PlayListPage* playList_;
  MiscPage* misc_;
  QPushButton* query_;
  QPushButton* submit_;
};

// Shows the sheet on a copy of `disc`, modal over `parent`. OK: the copy replaces `disc`
// (CopyFrom), which is marked modified, and the result is true. Cancel: `disc` is untouched.
bool ShowDiscProperties(db::CDisqueObject& disc, const DiscPropertiesContext& context, SheetOpening opening,
                        QWidget* parent);

}  // namespace kv::dialogs
