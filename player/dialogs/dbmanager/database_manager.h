#pragma once
// "Disc Database Manager": the artists of the database on the left, the discs of the artist under
// the caret on the right, and the database commands in one place. Every change goes through the
// database's owner, one step at a time, so the player keeps playing meanwhile; `ManagerChanged`
// tells the caller that something was written.
//
// User-interface thread only.

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

#include "player/dialogs/dbmanager/command_context.h"

class QCheckBox;
class QLabel;
class QListView;
class QMenu;
class QPushButton;

namespace kv::dialogs {

class ArtistListModel;
class DiscListModel;

class DatabaseManager final : public QDialog {
 public:
  // Opens on `show` (its artist and disc selected, the disc list focused) or on the remembered
  // artist.
  explicit DatabaseManager(DatabaseCommandContext& context, std::optional<DiscToShow> show = {},
                           QWidget* parent = nullptr);
  ~DatabaseManager() override;

  bool ManagerChanged() const { return changed_; }

  // The commands (the buttons and menus call these).
  void DiscProperties();
  void DeleteDiscs();
  void DeleteArtists();
  void ArtistProperties();
  void SetSortOnLastName(bool on);
  void Import();
  void Export();
  void SearchDisc();
  void Print();
  void Compact();
  // Selects the disc's artist and the disc, focusing the disc list.
  void ShowDisc(const DiscToShow& disc);

  // The context menus as they would open now.
  std::unique_ptr<QMenu> MakeArtistMenu();
  std::unique_ptr<QMenu> MakeDiscMenu();

  QListView& ArtistList() { return *artistView_; }
  QListView& DiscList() { return *discView_; }
  const ArtistListModel& Artists() const { return *artists_; }
  const DiscListModel& Discs() const { return *discs_; }
  QString TotalText() const;

 private:
  // Rebuilds the artist list and selects `artist` when it is there, else the row (clamped); -1:
  // the remembered artist.
  void BuildArtists(const std::string& artist, int row);
  void SelectArtistRow(int row);
  void ArtistCaretMoved();
  void FillDiscs(const std::string& artist, int selectRow);
  // Selects the row (clamped to the list) as the only one, under the caret.
  void SelectDiscRow(int row);
  void RefreshTotal();
  void AfterWholeChange();
  std::vector<int> SelectedRows(const QListView& view) const;
  std::string CaretArtist() const;

  DatabaseCommandContext& context_;
  ArtistListModel* artists_;
  DiscListModel* discs_;
  QListView* artistView_;
  QListView* discView_;
  QCheckBox* sortOnLastName_;
  QLabel* total_;
  bool changed_ = false;
  bool filling_ = false;
};

// The Database Manager command as the player runs it: the current disc saved first; after a close
// with changes, the index saved when it changed and the current disc looked up again. True when
// the manager changed the database.
bool RunDatabaseManager(DatabaseCommandContext& context, QWidget* parent, std::optional<DiscToShow> show = {});

inline constexpr const char* kManagerTitle = "Disc Database Manager";
inline constexpr const char* kEmptyArtistText = "The artist name is empty. You must enter a valid artist name.";

}  // namespace kv::dialogs
