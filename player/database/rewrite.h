#pragma once
// One whole rewrite of the database, shared by packing and importing:
//  1. Read: the database is opened and stamped (device, inode, size, modification time) and its
//     records scanned into the newest record of each live disc, in file order.
//  2. Begin: the work file KVCDPlay.tmp beside the database is taken under its exclusive lock
//     (work_file.h) and gets the header.
//  3. Copy / Add: records go into the work file through one buffered sink; the new index grows
//     with them in the same order.
//  4. Commit: the work file is flushed and fsync'ed; under the database's writer lock the
//     database must still carry its stamp (nobody wrote meanwhile); a damaged tail the scan met is
//     kept in a side file; the work file is renamed over the database; the index is replaced by the
//     new entries, the append count set to 0 and the index saved. When that save fails the old
//     index file is removed (the next start rebuilds it) and IndexChanged is set.
// Until the rename, a failure, a cancel or an Abort (also by destruction) removes the work file
// and leaves the database and its index file byte for byte as they were. Every failure leaves a
// notice that says what failed and why, for the caller to show.
//
// Threads: a helper of a worker body. It never calls the prompter. The writer lock is taken only
// inside Commit, never while the worker can be held at its pause gate.

#include <cstdint>
#include <memory>
#include <string>

#include "common/byte_sink.h"
#include "player/database/database.h"
#include "player/database/scan.h"
#include "player/database/work_file.h"
#include "platform/worker.h"

namespace kv::db {

// The operation's own texts.
struct RewriteTexts {
  const char* busy;           // the work file is held by another rewrite
  const char* indexNotSaved;  // done, but the index file could not be written
  const char* failed;         // start of a failure notice: "The database could not be packed"
};

class DatabaseRewrite {
 public:
  enum class Step { Done, Cancelled, Failed };

  DatabaseRewrite(Database& db, RewriteTexts texts);
  ~DatabaseRewrite();
  DatabaseRewrite(const DatabaseRewrite&) = delete;
  DatabaseRewrite& operator=(const DatabaseRewrite&) = delete;

  // 1. Opens and stamps the database (false: Failed), then scans it; `block` may stop the scan.
  bool Open();
  Step Scan(platform::WorkerBlock& block);
  // The newest record of each live disc, in file order, and the reader they were found with.
  const DiscIndex& Existing() const { return existing_; }
  RecordReader& DatabaseReader() { return *reader_; }

  // 2. False when the work file can't be taken (Busy() when another rewrite holds it).
  bool Begin();
  bool Busy() const { return busy_; }

  // 3. The record at `position` of `from`: copied as it is when it is in the writer's own form
  // (encoding it again would give the same bytes), else decoded and encoded. False when it can't
  // be read or written.
  bool Copy(RecordReader& from, std::int32_t position);
  bool Add(const CDisqueObject& disc);
  // Records in the work file (after Commit: in the new database).
  std::size_t Records() const { return committed_ ? committedRecords_ : fresh_.Count(); }

  // 4. False when the rewrite did not take place (the database as it was).
  bool Commit();
  // Removes the work file; the database and its index stay as they were.
  void Abort();

  // Why it failed, or what the user should know although it worked (empty: nothing).
  const std::string& Notice() const { return notice_; }

 private:
  bool Fail(const std::string& what);
  bool FailIo(const char* action, const std::string& file, int error);
  bool Room();
  void Entry(std::int32_t cddbId, std::int32_t internalId, std::uint64_t at, std::int32_t trackCount,
             std::int32_t discLength, std::string_view title, std::string_view artist, std::string_view category);

  struct Stamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSec = 0, modifiedNsec = 0;
    bool operator==(const Stamp&) const = default;
  };
  static bool StampOf(int fd, Stamp& out);

  Database& db_;
  RewriteTexts texts_;
  std::unique_ptr<RecordReader> reader_;
  Stamp before_;
  ScanResult scanned_;
  DiscIndex existing_;
  WorkFile workFile_;
  bool busy_ = false;
  bool begun_ = false;
  bool committed_ = false;
  std::size_t committedRecords_ = 0;
  std::unique_ptr<common::ByteSink> writer_;
  std::unique_ptr<common::BufferedSink> sink_;
  DiscIndex fresh_;
  CDisqueObject scratch_;
  std::string notice_;
};

}  // namespace kv::db
