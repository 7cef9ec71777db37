// The manager's changes: disc properties, deletions, the artist's rename.

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <algorithm>

#include "player/database/text_util.h"
#include "player/dialogs/dbmanager/database_manager.h"
#include "player/dialogs/dbmanager/manager_lists.h"
#include "player/dialogs/dbmanager/pack_command.h"
#include "player/dialogs/dbmanager/small_dialogs.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

namespace {

// The two ids that together name one disc; DeleteDisc and the load of a disc both need the pair.
struct DiscIds {
  std::int32_t cddbId, internalId;
};

// The ids of the entries whose artist equals `name` without regard to case, in index order: a
// snapshot, since every change below moves entries.
std::vector<DiscIds> DiscsNamed(app::PlayerDatabase& database, const std::string& name) {
  // The scan runs as one step of the database's owner, so it sees a single state of the index. An
  // entry with an empty artist never matches, even when `name` is empty.
  return database.Owner().Run([&name](db::Database& d) {
    std::vector<DiscIds> ids;
    const db::DiscIndex& index = d.Index();
    for (std::size_t i = 0; i < index.Count(); ++i) {
      const db::IndexEntryView v = index.ViewAt(i);
      if (!v.Artist.empty() && db::EqualsNoCase(v.Artist, name)) ids.push_back({v.CddbId, v.InternalId});
    }
    return ids;
  });
}

// Holds the automatic pack while a bulk change saves disc after disc: the change packs once
// afterwards instead, when the count is due.
class HeldAutoPack final : public db::PackRequester {
 public:
  // While this object lives, the database's pack requests come here and RequestPack drops them.
  // The destructor sets database_.Pack() as the requester, so this object must not outlive
  // `database`.
  explicit HeldAutoPack(app::PlayerDatabase& database) : database_(database) {
    database_.Owner().Run([this](db::Database& d) { d.SetPackRequester(this); });
  }
  ~HeldAutoPack() override {
    database_.Owner().Run([this](db::Database& d) { d.SetPackRequester(&database_.Pack()); });
  }
  HeldAutoPack(const HeldAutoPack&) = delete;
  HeldAutoPack& operator=(const HeldAutoPack&) = delete;
  // Drops the request; the caller checks the append count itself once the bulk change is over.
  void RequestPack() override {}

 private:
  app::PlayerDatabase& database_;
};

// Adds `n` to the append count in one owner step; the callers compare the count with
// kAutoPackAppends to decide whether RunPackCommand is due.
void AddToAppendCount(app::PlayerDatabase& database, int n) {
  database.Owner().Run([n](db::Database& d) { d.AppendCount().Set(d.AppendCount().Get() + n); });
}

int AppendCount(app::PlayerDatabase& database) {
  return database.Owner().Run([](db::Database& d) { return d.AppendCount().Get(); });
}

// Shows the wait cursor for its scope; the destructor restores the cursor on every way out of the
// scope.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Edits the disc under the caret: loads the full disc by its two ids, lets editDisc change a copy
// until the artist is not blank, saves it, then rebuilds the lists and selects the disc again.
void DatabaseManager::DiscProperties() {
  const QModelIndex caret = discView_->currentIndex();
  if (!caret.isValid() || !context_.editDisc) return;
  // A copy rather than a reference, because the lists are rebuilt below and entry.Artist is
  // compared after the save.
  const db::CIndexObject entry = discs_->Discs()[static_cast<std::size_t>(caret.row())];
  db::CDisqueObject disc;
  disc.CddbId = entry.CddbId;
  disc.InternalId = entry.InternalId;
  bool loaded;
  {
    WaitCursor wait;
    loaded = context_.database.Owner().LoadFromDatabase(disc);
  }
  if (!loaded) return;
  // The editor works on a copy, so a cancelled edit leaves `disc` untouched and nothing is saved.
  db::CDisqueObject copy;
  copy.CopyFrom(disc);
  for (;;) {
    if (!context_.editDisc(copy, this)) return;
    // Blanks are trimmed. An artist that is empty after trimming is refused with kEmptyArtistText,
    // and the editor opens again on the same copy.
    copy.Artist = std::string(db::TrimBlanks(copy.Artist));
    if (!copy.Artist.empty()) break;
    context_.prompter.Inform(0, kEmptyArtistText);
  }
  disc.CopyFrom(copy);
  if (!context_.database.Owner().SaveToDatabase(disc)) return;
  changed_ = true;
  // A changed artist can add or remove an artist row, so the artist list is rebuilt around the new
  // name; otherwise only the current artist's disc list is refilled.
  if (disc.Artist != entry.Artist) {
    BuildArtists(disc.Artist, 0);
  } else {
    FillDiscs(CaretArtist(), 0);
  }
  // The save can move the disc within the title-sorted list, so its row is found again by its ids;
  // -1 leaves the selection as the rebuild left it.
  const int row = discs_->RowOf(disc.CddbId, disc.InternalId);
  if (row >= 0) SelectDiscRow(row);
  RefreshTotal();
}

void DatabaseManager::DeleteDiscs() {
  // The ids are taken before the confirmation because the rows index the model, and the rebuild
  // below replaces that model.
  const std::vector<int> rows = SelectedRows(*discView_);
  if (rows.empty()) return;
  QStringList items;
  std::vector<DiscIds> ids;
  for (const int row : rows) {
    const db::CIndexObject& disc = discs_->Discs()[static_cast<std::size_t>(row)];
    items << ui::FromAnsi(DiscItemTitle(disc));
    ids.push_back({disc.CddbId, disc.InternalId});
  }
  ConfirmDeleteDialog confirm(QString::fromLatin1(kDeletingDiscsTitle), QString::fromLatin1(kDeletingDiscsText), items,
                              this);
  if (RunDialog(context_, confirm) != QDialog::Accepted) return;
  // Each disc is deleted in its own owner step.
  for (const DiscIds& disc : ids)
    context_.database.Owner().Run([&disc](db::Database& d) { d.DeleteDisc(disc.cddbId, disc.internalId); });
  changed_ = true;
  // std::max turns a missing current artist (row -1) into row 0 for the rebuild.
  const int artistRow = artistView_->currentIndex().row();
  BuildArtists({}, std::max(0, artistRow));
  // Selects the row where the first deleted disc was.
  SelectDiscRow(rows.front());
}

// Deletes every disc of each selected artist, matched by name without regard to case. Then it adds
// the number deleted to the append count and packs once the count reaches kAutoPackAppends.
void DatabaseManager::DeleteArtists() {
  const std::vector<int> rows = SelectedRows(*artistView_);
  if (rows.empty()) return;
  QStringList items;
  std::vector<std::string> names;
  for (const int row : rows) {
    const db::CArtisteObject& artist = artists_->Artists()[static_cast<std::size_t>(row)];
    items << ui::FromAnsi(artist.Name);
    names.push_back(artist.Name);
  }
  ConfirmDeleteDialog confirm(QString::fromLatin1(kDeletingArtistsTitle), QString::fromLatin1(kDeletingArtistsText),
                              items, this);
  if (RunDialog(context_, confirm) != QDialog::Accepted) return;
  int deleted = 0;
  for (const std::string& name : names) {
    // DiscsNamed takes a fresh snapshot for each name, because deleting the discs of the previous
    // name moved the entries.
    for (const DiscIds& disc : DiscsNamed(context_.database, name)) {
      context_.database.Owner().Run([&disc](db::Database& d) { d.DeleteDisc(disc.cddbId, disc.internalId); });
      ++deleted;
    }
  }
  AddToAppendCount(context_.database, deleted);
  changed_ = true;
  // The scroll position is kept across the rebuild, so the view stays where it was.
  const int scroll = artistView_->verticalScrollBar()->value();
  BuildArtists({}, rows.front());
  artistView_->verticalScrollBar()->setValue(scroll);
  if (AppendCount(context_.database) >= db::kAutoPackAppends) RunPackCommand(context_);
}

// Renames an artist: each of the artist's discs is loaded, given the new name and saved again,
// with the automatic pack held until all of them are done.
void DatabaseManager::ArtistProperties() {
  const std::string oldName = CaretArtist();
  if (oldName.empty()) return;
  const std::vector<db::CIndexObject> discs =
      context_.database.Owner().Run([&oldName](db::Database& d) { return d.DiscsOfArtist(oldName); });
  ArtistPropertiesDialog dialog(ui::FromAnsi(oldName), discs, this);
  std::string newName;
  for (;;) {
    // The same dialog opens again, still holding what the user typed, when the trimmed name is
    // blank.
    if (RunDialog(context_, dialog) != QDialog::Accepted) return;
    newName = std::string(db::TrimBlanks(ui::ToAnsi(dialog.Name())));
    if (!newName.empty()) break;
    context_.prompter.Inform(0, kEmptyArtistText);
  }
  // An identical name ends the command; a name that differs only in case goes on and renames every
  // disc.
  if (newName == oldName) return;
  {
    // This scope ends the hold and the wait cursor before the index is saved and the pack runs
    // below. Each disc saved adds 1 to the append count.
    HeldAutoPack held(context_.database);
    WaitCursor wait;
    for (const DiscIds& ids : DiscsNamed(context_.database, oldName)) {
      context_.database.Owner().Run([&](db::Database& d) {
        db::CDisqueObject disc;
        disc.CddbId = ids.cddbId;
        disc.InternalId = ids.internalId;
        // A disc that fails to load or to save is skipped and adds nothing to the count.
        if (!d.LoadFromDatabase(disc)) return;
        disc.Artist = newName;
        if (!d.SaveToDatabase(disc)) return;
        d.AppendCount().Set(d.AppendCount().Get() + 1);
        changed_ = true;
      });
    }
  }
  if (changed_) context_.database.SaveIndexIfChanged();
  context_.memory.rememberedArtist = newName;
  BuildArtists(newName, 0);
  // This is the same threshold as the >= in DeleteArtists: with a threshold of 100, a count of 100
  // packs and a count of 99 does not.
  if (AppendCount(context_.database) > db::kAutoPackAppends - 1) RunPackCommand(context_);
}

}  // namespace kv::dialogs
