#pragma once
// The player's disc database as every writer opens it (the player, a lookup, the batch query, a
// submission, an import): the data folder, the writer's opening (an empty database when there is
// none, the index, a damaged tail cut off and kept aside with the user told through the prompter),
// the append count of the settings session ("DatabaseAppendCount") and the automatic pack at the
// 100th append.
//
// Thread rules: opened on the user-interface thread. Every step of another thread goes through
// Owner() (one step at a time; a worker's long step as Owner().RunLong, inside an
// AutoPack::WorkerScope when it writes).

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/prompter.h"
#include "player/app/settings_session.h"
#include "player/database/database.h"
#include "player/database/database_owner.h"
#include "player/database/pack.h"

namespace kv::app {

// The automatic pack: asked for by the save of the 100th append since the last pack. It runs at
// once when the save came from the owner's thread (`packNow`: the window shows its progress dialog,
// kvcd packs on the spot), and after the worker has ended when the save came from a worker inside a
// WorkerScope. The count returns to 0 after the pack (packNow's job).
class AutoPack final : public db::PackRequester {
 public:
  explicit AutoPack(db::PackRequester& packNow) : packNow_(&packNow) {}
  // Another way to pack at once (the window's, under its progress dialog).
  void SetPackNow(db::PackRequester& packNow) { packNow_ = &packNow; }
  // Called by the database on the thread that saved.
  void RequestPack() override;
  bool Pending() const { return pending_.load(); }

  // Marks a worker that writes the database (on the owner's thread, around the worker's run): a
  // pack asked for meanwhile runs when the last scope ends, on the thread that ends it.
  class WorkerScope {
   public:
    explicit WorkerScope(AutoPack& pack);
    ~WorkerScope();
    WorkerScope(const WorkerScope&) = delete;
    WorkerScope& operator=(const WorkerScope&) = delete;

   private:
    AutoPack& pack_;
  };

 private:
  db::PackRequester* packNow_;
  std::atomic<int> workers_{0};
  std::atomic<bool> pending_{false};
};

class PlayerDatabase {
 public:
  // How an automatic pack ended (a notice for the user, or why it failed); called on the thread
  // that packed.
  using PackReport = std::function<void(const db::PackOutcome&)>;

  // `folder`: empty for the data folder. The prompter and the session must outlive this object.
  PlayerDatabase(SettingsSession& settings, platform::Prompter& prompter, PackReport report = {},
                 std::filesystem::path folder = {});
  // Writes the saves the owner still keeps (they may ask for the automatic pack) first.
  ~PlayerDatabase();
  PlayerDatabase(const PlayerDatabase&) = delete;
  PlayerDatabase& operator=(const PlayerDatabase&) = delete;

  // The writer's opening: makes the folder, then as the main window does at its creation. False
  // when the database can't be opened or made.
  bool Open();
  // For reading only: false when there is no database file; loads the index, writes nothing.
  bool OpenForReading();

  // The database itself: for the thread that opened it while no other thread uses it.
  db::Database& Database() { return database_; }
  const db::Database& Database() const { return database_; }
  // The way every thread reaches it once workers may run: one step at a time.
  db::DatabaseOwner& Owner() { return owner_; }
  const std::filesystem::path& Folder() const { return database_.Folder(); }
  AutoPack& Pack() { return autoPack_; }
  // The pack that runs at once when asked for outside a worker; by default it packs on the spot and
  // tells the outcome to the report given at construction.
  void SetPackNow(db::PackRequester& packNow) { autoPack_.SetPackNow(packNow); }
  // Saves the index when it changed (a step of the owner); true when nothing had to be saved or the
  // save worked. On a failure `why` (when given) gets the database's cause.
  bool SaveIndexIfChanged(std::string* why = nullptr);
  // Whether the index names a disc (Export and Reindex & Pack are offered then). While a long step
  // holds the database it answers true rather than wait: that step's window is in front.
  bool HoldsDiscs();
  // True when `path` is the database, its index or its work file, by name or as the same file under
  // another name: an export must not be written there (its rename would put the text in their place).
  bool IsOwnFile(const std::filesystem::path& path) const;

 private:
  // The pack on the spot, as a long step of the owner (at once when the save that asked is one).
  class OwnedPack final : public db::PackRequester {
   public:
    OwnedPack(db::DatabaseOwner& owner, db::Database& database, PackReport report)
        : owner_(owner), pack_(database, std::move(report)) {}
    void RequestPack() override {
      owner_.RunLong([this](db::Database&) { pack_.RequestPack(); });
    }

   private:
    db::DatabaseOwner& owner_;
    db::ImmediatePackRequester pack_;
  };

  db::Database database_;
  db::DatabaseOwner owner_{database_};
  OwnedPack packNow_;
  AutoPack autoPack_{packNow_};
};

}  // namespace kv::app
