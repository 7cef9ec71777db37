#pragma once
// Search a Disc: the criteria (step 1), the search under the progress dialog, the found discs
// (step 2), in a loop until a disc is chosen or the user cancels. The search serves the Export
// wizard too. User-interface thread only.

#include <QDialog>
#include <QWidget>

#include <optional>
#include <vector>

#include "player/dialogs/criteria_form.h"
#include "player/dialogs/dbmanager/command_context.h"

class QListView;

namespace kv::dialogs {

class FoundDiscsModel;

// Runs the search worker under the progress dialog titled `title` ("Searching ..."); copies of the
// found entries, in index order. nullopt when the user cancelled.
std::optional<std::vector<db::CIndexObject>> SearchCopies(DatabaseCommandContext& context,
                                                          const db::SearchCriteria& criteria, const char* title);

// "Search a Disc - Step 1 of 2".
class SearchCriteriaDialog final : public QDialog {
 public:
  SearchCriteriaDialog(const db::SearchCriteria& criteria, QWidget* parent = nullptr);
  CriteriaForm& Form() { return *form_; }

 private:
  CriteriaForm* form_;
};

// "Search a Disc - Step 2 of 2": Select and Properties... accept with the disc under the caret.
class SearchResultsDialog final : public QDialog {
 public:
  SearchResultsDialog(std::vector<db::CIndexObject> found, QWidget* parent = nullptr);
  QListView& List() { return *list_; }
  std::optional<DiscToShow> Chosen() const;

 private:
  FoundDiscsModel* model_;
  QListView* list_;
};

// The loop; the chosen disc, or nullopt when the user cancelled step 1 or step 2.
std::optional<DiscToShow> SearchForDisc(DatabaseCommandContext& context, QWidget* parent);
// The menu command (Ctrl+F): the loop, then the database manager on the chosen disc.
void RunSearchDiscCommand(DatabaseCommandContext& context, QWidget* parent);

inline constexpr const char* kSearchStopQuestion = "Do you really want to stop the search process?";
inline constexpr const char* kSearchingDialogTitle = "Searching";
inline constexpr const char* kSearchingDialogText = "Searching ...";

}  // namespace kv::dialogs
