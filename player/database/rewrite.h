#pragma once
// One whole rewrite of the database, shared by packing and importing:
//  1. Open: the database is opened and stamped (device, inode, size, modification time).
//  2. Begin: the work file KVCDPlay.tmp beside the database is taken under its exclusive lock
//     (work_file.h) and gets the header.
//  3. CopyDatabase: one walk over the database copies the newest record of each live disc, in file
//     order, to the work file as it goes (see below); Put adds more records after them (imports).
//     The new index grows with the work file, in the same order.
//  4. Commit: the work file is flushed and fsync'ed; under the database's writer lock the
//     database must still carry its stamp (nobody wrote meanwhile); a damaged tail the walk met is
//     kept in a side file; the work file is renamed over the database; the index is replaced by the
//     new entries, the append count set to 0 and the index saved. When that save fails the old
//     index file is removed (the next start rebuilds it) and IndexChanged is set.
// Until the rename, a failure, a cancel or an Abort (also by destruction) removes the work file
// and leaves the database and its index file byte for byte as they were. Every failure leaves a
// notice that says what failed and why, for the caller to show.
//
// The walk in step 3 can't know whether a record survives before it has seen every later one, so
// it copies the records the index names (the program's index, else KVCDPlay.dbi, else every live
// record) and checks at the end against the exact rule (scan.h, FindSurvivors). When they differ
// (a stale or missing index) the work file is written again with the exact records, so the result
// is always the same as a scan followed by a copy.
//
// Threads: a helper of a worker body. It never calls the prompter. The writer lock is taken only
// inside Commit, never while the worker can be held at its pause gate.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_sink.h"
#include "player/database/database.h"
#include "player/database/file_stamp.h"
#include "player/database/record_walk.h"
#include "player/database/scan.h"
#include "player/database/work_file.h"
#include "platform/worker.h"

namespace kv::db {

// The operation's own texts.
struct RewriteTexts {
  const char* busy;           // the work file is held by another rewrite
  const char* indexNotSaved;  // done, but the index file could not be written (why and kIndexRebuiltText follow)
  const char* failed;         // start of a failure notice: "The database could not be packed"
};

class DatabaseRewrite {
 public:
  enum class Step { Done, Cancelled, Failed };
  // Tells which of the database's discs are left out (import, Overwrite), by their ids.
  using DropRule = std::function<bool(std::int32_t cddbId, std::int32_t internalId)>;

  DatabaseRewrite(Database& db, RewriteTexts texts);
  ~DatabaseRewrite();
  DatabaseRewrite(const DatabaseRewrite&) = delete;
  DatabaseRewrite& operator=(const DatabaseRewrite&) = delete;

  // 1. False (Failed) when the database can't be opened.
  bool Open();
  // 2. False when the work file can't be taken (Busy() when another rewrite holds it).
  bool Begin();
  bool Busy() const { return busy_; }
  // 3. The database's own discs. Progress counts the records copied; `block` may cancel.
  Step CopyDatabase(platform::WorkerBlock& block, const DropRule& drop = {});
  // The ids of the newest record of each live disc of the database (dropped ones too), in file
  // order, once CopyDatabase is done.
  const std::vector<RecordIds>& Existing() const { return existing_; }
  // More records: one met by a walk (copied as stored when in the writer's own form), or a disc.
  bool Put(const WalkedRecord& record);
  bool Add(const CDisqueObject& disc);
  // Records in the writer's own form copied byte for byte from another database file: the
  // `length` bytes at `from` of `fd`, which hold the records `entries` describe (their RecordPos
  // counted from `from`). A failed read of `fd` leaves ReadFailed() set.
  // The copy goes on while the caller gathers the next run: Settle waits for it.
  bool CopyRecords(int fd, std::uint64_t from, std::uint64_t length, const std::vector<IndexEntryView>& entries);
  // Waits until every record put so far is written; false as CopyRecords.
  bool Settle();
  bool ReadFailed() const { return readFailed_; }
  std::size_t Records() const { return committed_ ? committedRecords_ : fresh_.Count(); }

  // 4. False when the rewrite did not take place (the database as it was).
  bool Commit();
  // Removes the work file; the database and its index stay as they were.
  void Abort();

  // Why it failed, or what the user should know although it worked (empty: nothing).
  const std::string& Notice() const { return notice_; }

 private:
  class Output;
  // `bytesStay`: the record's bytes stay where they are until the next flush of the output.
  bool Put(const WalkedRecord& record, bool bytesStay);
  bool Fail(const std::string& what);
  bool CopyFailed();
  // The new index file, written as the entries come, so that the end has only its count and an
  // fsync left: started for about `expectedEntries` (the size of its count depends on it), fed
  // the new entries' saved form (at least a chunk of it, or `all`), finished. Any failure or
  // surprise drops it, and the index is then saved the usual way.
  void StartDraft(std::size_t expectedEntries);
  void FeedDraft(bool all);
  bool FinishDraft();
  void DropDraft();
  bool FailIo(const char* action, const std::string& file, int error);
  bool Room();
  bool Restart();
  std::vector<std::uint32_t> LikelySurvivors() const;
  // One walk: copies the live records `copy` picks (by live ordinal, position).
  // `dropBehind`: the walked pages leave the system's cache (see RecordWalk::Options).
  Step Walk(platform::WorkerBlock& block, const std::function<bool(std::size_t, std::uint64_t)>& copy,
            std::vector<RecordIds>* ids, std::vector<std::uint8_t>* copied, bool dropBehind);

  Database& db_;
  RewriteTexts texts_;
  std::unique_ptr<RecordReader> reader_;
  FileStamp before_;
  bool damaged_ = false;
  std::uint64_t damagedAt_ = 0;
  std::vector<RecordIds> existing_;
  WorkFile workFile_;
  bool busy_ = false;
  bool begun_ = false;
  bool committed_ = false;
  bool readFailed_ = false;
  std::size_t committedRecords_ = 0;
  std::unique_ptr<Output> out_;
  DiscIndex fresh_;
  std::unique_ptr<Output> draft_;  // the new index file's writing
  int draftFd_ = -1;
  std::size_t draftPrefix_ = 0;    // bytes kept for the count
  std::size_t draftHanded_ = 0;    // bytes of fresh_'s saved image handed to draft_
  std::string notice_;
};

}  // namespace kv::db
