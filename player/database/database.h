#pragma once
// The disc database of the program folder: KVCDPlay.dbd (records), KVCDPlay.dbi (the saved
// index) and the in-memory DiscIndex, with lookup, saving, deletion, search and the artist list.
// Packing is in pack.h.
//
// Threads: one Database is program-wide and used by one thread at a time. A worker that reads or
// replaces its index (search, pack, import) runs while its caller holds off every other database
// step; the player pauses its own disc reads and saves while a database dialog is open.
//
// Files: every write takes the writer lock of the database file (see WriterLock); every whole-file
// rewrite goes through a temporary file and a rename.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/database/artiste_object.h"
#include "player/database/database_file.h"
#include "player/database/disc_index.h"
#include "player/database/disque_object.h"
#include "player/database/file_io.h"
#include "player/database/file_stamp.h"
#include "player/database/record_saver.h"
#include "platform/prompter.h"
#include "platform/worker.h"

namespace kv::db {

// Where the number of appends since the last pack lives ("DatabaseAppendCount" in the settings).
class AppendCountStore {
 public:
  virtual ~AppendCountStore() = default;
  virtual int Get() const = 0;
  virtual void Set(int count) = 0;
};

class MemoryAppendCount : public AppendCountStore {
 public:
  int Get() const override { return count_; }
  void Set(int count) override { count_ = count; }

 private:
  int count_ = 0;
};

// Asked for the automatic pack at the 100th append since the last one. The terminal tool packs at
// once; the windows pack on the user-interface thread after the worker that saved has ended. The
// one who packs resets the count to 0 afterwards (cancelled or not).
class PackRequester {
 public:
  virtual ~PackRequester() = default;
  virtual void RequestPack() = 0;
};

inline constexpr int kAutoPackAppends = 100;

// How the message of a save that could not be written begins (what failed and why follow).
inline constexpr const char* kSaveFailedText = "The disc could not be saved in the database";
// How the notice of a pack or an import whose new index could not be saved ends (after why).
inline constexpr const char* kIndexRebuiltText = "It will be rebuilt at the next start.";

// The six search criteria (any case; the search lowers them).
struct SearchCriteria {
  std::string Title, Artist, Category, Copyright, Year, ExtendedData;
};

class Database : public RecordSaver {
 public:
  // `folder` holds the files; `prompter` (may be null) tells the user about repairs and a busy
  // file. Its messages are this layer's own texts, shown with string number 0.
  explicit Database(std::filesystem::path folder, platform::Prompter* prompter = nullptr);

  std::filesystem::path DatabasePath() const { return folder_ / kDatabaseFileName; }
  std::filesystem::path IndexPath() const { return folder_ / kIndexFileName; }
  std::filesystem::path PackPath() const { return folder_ / kPackFileName; }
  std::filesystem::path IndexTempPath() const { return folder_ / kIndexTempFileName; }
  const std::filesystem::path& Folder() const { return folder_; }

  void SetAppendCountStore(AppendCountStore* store) { appendCount_ = store ? store : &ownCount_; }
  AppendCountStore& AppendCount() { return *appendCount_; }
  void SetPackRequester(PackRequester* requester) { packRequester_ = requester; }
  platform::Prompter* Prompter() const { return prompter_; }
  // Every read and write of the database's files goes through this (tests: a disk that fills).
  void SetFileIo(FileIo* io) { io_ = io ? io : &SystemIo(); }
  FileIo& Io() const { return *io_; }
  // What the last failed write (save, deletion, index save) ran into, for the user; empty after
  // one that worked.
  const std::string& LastFailure() const { return lastFailure_; }
  // How long a writer waits for another program's write to end (tests shorten it).
  void SetLockWait(int ms) { lockWaitMs_ = ms; }
  int LockWaitMs() const { return lockWaitMs_; }

  // What the main window does at creation: clears IndexChanged, creates an empty database when
  // none exists, loads the index and cuts off a damaged tail (kept in a side file, the user told).
  bool Open();

  // Loads KVCDPlay.dbi when the index is empty, then brings it up to date with the database file:
  // records after the last indexed one are indexed (as the tail scan of ScanRecords), and an index
  // that is missing, damaged, points past the end of the file or at a damaged record is rebuilt
  // by a scan. Reads only; a damaged tail found here is cut at the next write.
  void LoadIndex();
  // Writes KVCDPlay.dbi under the writer lock, through KVCDPlay.dbi.tmp and a rename. Another
  // program may have changed the database since this one loaded its index: appended records are
  // indexed first, and when the saved index is no longer the one this program read or wrote (a
  // disc deleted or saved elsewhere), it is read again and only this program's own changes since
  // are applied to it, each checked against the file (a disc this program saved stays only while
  // its record is still the newest of the disc; one it deleted stays gone only while the entry
  // found points at a record that is dead). False (LastFailure tells why) when the database is
  // busy or the file can't be written.
  bool SaveIndex();
  // The same while this program already holds the lock on the database file `lockedFd` (-1: there
  // is no database file). `writtenIndex`, when given, is a file without a name that already holds
  // this index as it would be saved, fsync'ed (a rewrite writes it as it goes): it is put in place
  // instead, unless records appended meanwhile or another program's save changed the index, or it
  // can't be.
  bool SaveIndexLocked(int lockedFd, int writtenIndex = -1);
  void FreeIndex();

  DiscIndex& Index() { return index_; }
  const DiscIndex& Index() const { return index_; }
  bool IndexChanged() const { return indexChanged_; }
  void SetIndexChanged(bool changed) { indexChanged_ = changed; }

  // Record position of the first entry with this CDDB id (0 for id 0 or none); sets CddbIdShared
  // and FirstMatchInternalId.
  std::int32_t FindByCddbId(std::int32_t cddbId);
  bool CddbIdShared() const { return cddbIdShared_; }
  std::int32_t FirstMatchInternalId() const { return firstMatchInternalId_; }
  std::int32_t FindByInternalId(std::int32_t internalId) const;
  // The record position LoadFromDatabase reads for these ids (0: not found); no side results.
  std::int32_t LocateRecord(std::int32_t cddbId, std::int32_t internalId) const;

  void UpdateIndexEntry(std::int32_t cddbId, std::int32_t internalId, std::int32_t recordPos,
                        std::string_view title, std::string_view artist, std::string_view category,
                        std::int32_t trackCount, std::int32_t discLength);
  // Removes the disc's entry and marks every live record of the disc dead: every record carrying
  // the entry's CDDB id (when non-zero) and every record without a CDDB id carrying its internal
  // id, so no older record brings the disc back at a rebuild, whichever id named it. Then saves
  // the index under the same lock (SaveIndex); when that fails the disc is deleted all the same,
  // the index file is removed (rebuilt at the next start) and LastFailure tells why. False
  // (nothing changed) when the disc is not indexed, another program holds the database, or the
  // marks could not be written (LastFailure tells why).
  bool DeleteDisc(std::int32_t cddbId, std::int32_t internalId);

  // Finds the disc's record and copies or merges it in (rules in database.cpp).
  bool LoadFromDatabase(CDisqueObject& disc);
  // Appends the disc as a new record and points its index entry there. A failed write leaves the
  // file as it was and tells the user through the prompter (string 0).
  bool SaveToDatabase(CDisqueObject& disc) override;

  // The search worker's body: entries whose disc (loaded by its ids, as LoadFromDatabase does)
  // matches, in index order. Progress counts every entry visited; stops when cancelled.
  std::vector<DiscIndex::EntryId> SearchDiscs(const SearchCriteria& criteria, platform::WorkerBlock& block);

  // The artist list from the index, ordered ("Various..." first).
  std::vector<CArtisteObject> BuildArtistList(bool sortOnLastName) const;
  // Copies of the entries whose Artist equals `name` without regard to case, in index order.
  std::vector<CIndexObject> DiscsOfArtist(std::string_view name) const;

  // Brings the index up to date with the file while the caller holds the writer lock on
  // `lockedFd`: a replaced file is re-indexed, records another program appended are indexed, and a
  // damaged tail is cut off (kept in a side file; the user is told). False when a damaged tail
  // could not be cut.
  bool SyncWithFile(int lockedFd);
  // The end of the records this object knows about (0 before Open), and where a damaged record
  // was found (0: none).
  std::uint64_t KnownEnd() const { return knownEnd_; }
  std::uint64_t DamagedAt() const { return damagedAt_; }
  // After this program replaced the file (pack, import) and rebuilt the index to match: the
  // saved index is for the old file, so the next save replaces it without reading it.
  void AdoptReplacedFile(std::uint64_t end);
  // After a failed index save that left the saved index stale: removes it (the next start
  // rebuilds it) and remembers it as missing, so a save here merges with an index another program
  // writes meanwhile instead of replacing it. LastFailure still tells why the save failed.
  void DropStaleIndex();

 private:
  // What this program changed in the index since it was last read or saved, in order.
  struct OwnChange {
    bool deleted;  // else saved
    std::int32_t cddbId, internalId, recordPos, trackCount, discLength;
    std::string title, artist, category;
  };
  void ApplyEntry(const IndexEntryView& entry);
  bool CatchUp(int lockedFd);
  bool MergeSavedIndex();
  void Replay(const OwnChange& change, RecordReader& reader);
  static bool RecordCarries(RecordReader& reader, std::int32_t position, std::int32_t cddbId, std::int32_t internalId);
  bool ReadStored(RecordReader& reader, std::int32_t position, CDisqueObject& into) const;
  bool LoadWith(RecordReader* reader, CDisqueObject& disc);
  void IndexTail(RecordReader& reader, std::uint64_t from);
  void RememberFile(const RecordReader& reader);
  void CutDamagedTail(std::uint64_t at, int lockedFd);
  std::optional<std::uint64_t> IdsOffset(std::int32_t position) const;
  // The record position LoadFromDatabase reads for each entry, in index order (0: none).
  std::vector<std::int32_t> LocateAll() const;
  void TellBusy();
  bool WriteFailed(const char* action, int error);
  // Tells the user a save failed, and why (`action` and `error`, else LastFailure); false.
  bool TellSaveFailed(const char* action = nullptr, int error = 0);

  std::filesystem::path folder_;
  platform::Prompter* prompter_;
  FileIo* io_ = &SystemIo();
  std::string lastFailure_;
  DiscIndex index_;
  bool indexChanged_ = false;
  bool cddbIdShared_ = false;
  std::int32_t firstMatchInternalId_ = 0;
  MemoryAppendCount ownCount_;
  AppendCountStore* appendCount_ = &ownCount_;
  PackRequester* packRequester_ = nullptr;
  std::uint64_t knownEnd_ = 0;
  std::uint64_t damagedAt_ = 0;
  std::uint64_t knownDevice_ = 0, knownInode_ = 0;
  int lockWaitMs_ = WriterLock::kDefaultWaitMs;
  std::vector<OwnChange> ownChanges_;
  FileStamp savedIndex_;           // KVCDPlay.dbi as this program last read or wrote it
  bool savedIndexKnown_ = false;   // false: the index was not loaded from it (the next save replaces it)
};

// Display text of an artist in the list.
std::string ArtistDisplayText(const CArtisteObject& artist, bool sortOnLastName);

}  // namespace kv::db
