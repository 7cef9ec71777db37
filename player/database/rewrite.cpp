#include "player/database/rewrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/database/archive.h"
#include "player/database/damaged_tail.h"
#include "player/database/index_file.h"
#include "platform/files.h"

namespace kv::db {

namespace {
constexpr const char* kUnchanged = " The database and its index are as they were.";
// Written bytes after which the system is asked to start writing them to the disk.
constexpr std::uint64_t kWritebackStep = std::uint64_t(8) << 20;
// Runs of another file at least this long are copied by the system; shorter ones are read into
// memory and written with their neighbours, which costs less than a call of the system's copy each.
constexpr std::uint64_t kCopiedBySystem = std::uint64_t(256) << 10;
constexpr std::size_t kStagingSize = std::size_t(1) << 20;
// Bytes of encoded records gathered before they are written.
constexpr std::size_t kOwnedBytes = std::size_t(1) << 20;
}  // namespace

// The work file's bytes in the making: parts that stay where they are until they are written
// (records in a walk's chunk, encoded records kept here) and runs of another file copied by the
// system, written with as few calls as they allow. FlushAhead hands the parts to a writing thread
// and returns, so the next chunk is read and looked at while the last one is written; Wait and
// Flush wait for it.
class DatabaseRewrite::Output {
 public:
  Output(FileIo& io, int fd, std::uint64_t at)
      : io_(io), fd_(fd), writer_(io.WriterAt(fd, at)), sinkAt_(at), written_(at), flushed_(at), started_(at) {}
  ~Output() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void Put(std::string_view bytes) {
    if (bytes.empty()) return;
    if (!parts_.empty() && parts_.back().from < 0 &&
        parts_.back().bytes.data() + parts_.back().bytes.size() == bytes.data())
      parts_.back().bytes = std::string_view(parts_.back().bytes.data(), parts_.back().bytes.size() + bytes.size());
    else
      parts_.push_back(Part{bytes});
    written_ += bytes.size();
  }
  // `length` bytes at `from` of `source`, copied on the writing thread when the parts before them
  // are: long runs by the system, short ones read there.
  bool PutRange(int source, std::uint64_t from, std::uint64_t length) {
    if (length == 0) return true;
    parts_.push_back(Part{{}, source, static_cast<std::int64_t>(from), length});
    written_ += length;
    rangeBytes_ += length;
    return rangeBytes_ < kOwnedBytes || FlushAhead();
  }
  bool PutOwned(std::string bytes) {
    ownedBytes_ += bytes.size();
    owned_.push_back(std::move(bytes));
    Put(owned_.back());
    return ownedBytes_ < kOwnedBytes || Flush();
  }
  // Bytes that may go away before the next Flush: kept in blocks of our own.
  bool PutCopy(std::string_view bytes) {
    if (bytes.size() >= kOwnedBytes) return PutOwned(std::string(bytes));
    if (owned_.empty() || owned_.back().capacity() - owned_.back().size() < bytes.size()) {
      owned_.emplace_back();
      owned_.back().reserve(kOwnedBytes);  // never grown beyond: views into it stay valid
    }
    std::string& block = owned_.back();
    const std::size_t at = block.size();
    block.append(bytes);
    Put(std::string_view(block).substr(at));
    ownedBytes_ += bytes.size();
    return ownedBytes_ < kOwnedBytes || Flush();
  }
  // Bytes of our own, handed to the writing thread at once.
  bool HandOver(std::string bytes) {
    owned_.push_back(std::move(bytes));
    Put(owned_.back());
    return FlushAhead();
  }
  // Waits for the parts handed over before, then hands over the parts so far.
  bool FlushAhead() {
    if (!Wait()) return false;
    if (parts_.empty()) return true;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    std::lock_guard<std::mutex> lock(mutex_);
    jobParts_.swap(parts_);
    jobOwned_.swap(owned_);
    jobEnd_ = written_;
    ownedBytes_ = 0;
    rangeBytes_ = 0;
    busy_ = true;
    changed_.notify_all();
    return true;
  }
  // Waits until what was handed over is written.
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    return error_ == 0;
  }
  bool Flush() {
    if (!Wait()) return false;
    if (!Write(parts_)) return false;
    parts_.clear();
    owned_.clear();
    ownedBytes_ = 0;
    rangeBytes_ = 0;
    Written(written_);
    return true;
  }
  // Forgets what is not written yet (its views may be gone).
  void Drop() {
    Wait();
    written_ = flushed_;
    parts_.clear();
    owned_.clear();
    ownedBytes_ = 0;
    rangeBytes_ = 0;
  }
  std::uint64_t Written() const { return written_; }
  int Error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }
  // The failure was a read of a copied run's source.
  bool ReadFailed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return readFailed_;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return quit_ || busy_; });
      if (quit_) return;
      lock.unlock();
      const bool ok = Write(jobParts_);
      jobParts_.clear();
      jobOwned_.clear();
      if (ok) Written(jobEnd_);
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }
  struct Part {
    std::string_view bytes;  // bytes in memory, or
    int fd = -1;             // a run of another file
    std::int64_t from = -1;
    std::uint64_t length = 0;
  };
  bool Write(const std::vector<Part>& parts) {
    std::vector<std::string_view> views;
    std::size_t staged = 0;  // bytes of staging_ the views hold
    auto writeViews = [&] {
      if (views.empty()) return true;
      std::uint64_t size = 0;
      for (const std::string_view v : views) size += v.size();
      const bool ok = writer_->WriteParts(views.data(), views.size());
      views.clear();
      staged = 0;
      sinkAt_ += size;
      if (ok) return true;
      std::lock_guard<std::mutex> lock(mutex_);
      error_ = writer_->Error() != 0 ? writer_->Error() : EIO;
      return false;
    };
    for (const Part& part : parts) {
      if (part.from < 0) {
        views.push_back(part.bytes);
        continue;
      }
      if (part.length < kCopiedBySystem) {
        if (!staging_) staging_.reset(new char[kStagingSize]);
        if (staged + part.length > kStagingSize && !writeViews()) return false;
        if (!ReadRun(part, staging_.get() + staged)) return false;
        views.emplace_back(staging_.get() + staged, static_cast<std::size_t>(part.length));
        staged += static_cast<std::size_t>(part.length);
        continue;
      }
      if (!writeViews()) return false;
      const FileIo::CopyResult copied =
          io_.CopyRange(part.fd, static_cast<std::uint64_t>(part.from), fd_, sinkAt_, part.length);
      if (!copied.ok) {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = copied.error != 0 ? copied.error : EIO;
        readFailed_ = copied.readFailed;
        return false;
      }
      sinkAt_ += part.length;
      writer_ = io_.WriterAt(fd_, sinkAt_);  // the sink's own position is behind the copy
    }
    return writeViews();
  }
  bool ReadRun(const Part& part, char* into) {
    for (std::uint64_t got = 0; got < part.length;) {
      const long n = io_.ReadAt(part.fd, into + got, static_cast<std::size_t>(part.length - got),
                                static_cast<std::uint64_t>(part.from) + got);
      if (n <= 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = n < 0 ? errno : EIO;  // or it ended too soon
        readFailed_ = true;
        return false;
      }
      got += static_cast<std::uint64_t>(n);
    }
    return true;
  }
  void Written(std::uint64_t end) {
    flushed_ = end;
    if (flushed_ - started_ >= kWritebackStep) {
      io_.StartWriteback(fd_, started_, flushed_ - started_);
      started_ = flushed_;
    }
  }

  FileIo& io_;
  int fd_;
  // Used by one thread at a time, the writing one or, when none is busy, ours; so is sinkAt_,
  // where it writes next.
  std::unique_ptr<common::ByteSink> writer_;
  std::uint64_t sinkAt_;
  std::vector<Part> parts_;
  std::deque<std::string> owned_;
  std::size_t ownedBytes_ = 0;
  std::uint64_t rangeBytes_ = 0;  // of the runs put since the last hand-over
  // The writing thread's room for short runs read on their way to the work file.
  std::unique_ptr<char[]> staging_;
  std::uint64_t written_, flushed_, started_;
  // The hand-over: the job's parts and owned bytes belong to the writing thread while busy_.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  std::vector<Part> jobParts_;
  std::deque<std::string> jobOwned_;
  std::uint64_t jobEnd_ = 0;
  bool busy_ = false, quit_ = false;
  int error_ = 0;
  bool readFailed_ = false;
};

DatabaseRewrite::DatabaseRewrite(Database& db, RewriteTexts texts) : db_(db), texts_(texts) {}

DatabaseRewrite::~DatabaseRewrite() { Abort(); }

bool DatabaseRewrite::Fail(const std::string& what) {
  notice_ = std::string(texts_.failed) + ": " + what + "." + kUnchanged;
  Abort();
  return false;
}

bool DatabaseRewrite::FailIo(const char* action, const std::string& file, int error) {
  return Fail(IoFailureText(action, file, error));
}

bool DatabaseRewrite::Open() {
  reader_ = RecordReader::Open(db_.DatabasePath(), 1 << 16, db_.Io());
  if (!reader_) return FailIo("opening", kDatabaseFileName, errno);
  if (!StampOf(reader_->Descriptor(), before_)) return FailIo("reading", kDatabaseFileName, errno);
  return true;
}

bool DatabaseRewrite::Begin() {
  if (!workFile_.Take(db_.PackPath())) {
    const int error = errno;
    busy_ = workFile_.Busy();
    if (busy_) {
      notice_ = texts_.busy;
      return false;
    }
    return FailIo("creating", kPackFileName, error);
  }
  begun_ = true;
  out_ = std::make_unique<Output>(db_.Io(), workFile_.Descriptor(), 0);
  fresh_.Clear();
  out_->PutOwned(DatabaseHeader());
  return true;
}

bool DatabaseRewrite::Restart() {
  // Back to the header alone.
  out_->Drop();
  if (!out_->Flush() || ::ftruncate(workFile_.Descriptor(), static_cast<off_t>(kDatabaseHeaderSize)) != 0)
    return FailIo("writing", kPackFileName, out_->Error() != 0 ? out_->Error() : errno);
  out_ = std::make_unique<Output>(db_.Io(), workFile_.Descriptor(), kDatabaseHeaderSize);
  fresh_.Clear();
  DropDraft();
  return true;
}

void DatabaseRewrite::StartDraft(std::size_t expectedEntries) {
  DropDraft();
  // No name: nothing is left of it whatever happens before it is put in place.
  draftFd_ = ::open(db_.Folder().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (draftFd_ < 0) return;
  draftPrefix_ = IndexCountPrefix(expectedEntries).size();
  draftHanded_ = 0;
  draft_ = std::make_unique<Output>(db_.Io(), draftFd_, draftPrefix_);
}

void DatabaseRewrite::FeedDraft(bool all) {
  if (!draft_) return;
  // The new index's entries are final once appended: their saved image only grows.
  const std::string_view image = fresh_.SavedImage();
  if ((image.empty() && fresh_.Count() != 0) || image.size() < draftHanded_) return DropDraft();
  if (image.size() - draftHanded_ < (all ? 1 : kOwnedBytes)) return;
  if (!draft_->HandOver(std::string(image.substr(draftHanded_)))) return DropDraft();
  draftHanded_ = image.size();
}

bool DatabaseRewrite::FinishDraft() {
  FeedDraft(true);
  if (!draft_) return false;
  const std::string prefix = IndexCountPrefix(fresh_.Count());
  if (!draft_->Flush() || prefix.size() != draftPrefix_ || draft_->Written() != draftPrefix_ + draftHanded_ ||
      (fresh_.Count() != 0 && draftHanded_ != fresh_.SavedImage().size())) {
    DropDraft();
    return false;
  }
  auto writer = db_.Io().WriterAt(draftFd_, 0);
  if (!writer->Write(prefix.data(), prefix.size()) || !db_.Io().Sync(draftFd_)) {
    DropDraft();
    return false;
  }
  return true;
}

void DatabaseRewrite::DropDraft() {
  draft_.reset();  // waits for its writing thread
  if (draftFd_ >= 0) ::close(draftFd_);
  draftFd_ = -1;
}

bool DatabaseRewrite::Room() {
  // Positions are 32-bit in the index: a record must start below 2 GiB.
  if (out_->Written() <= static_cast<std::uint64_t>(INT32_MAX)) return true;
  return Fail("the database would grow beyond 2 GB");
}

bool DatabaseRewrite::Put(const WalkedRecord& record) { return Put(record, false); }

bool DatabaseRewrite::Put(const WalkedRecord& record, bool bytesStay) {
  if (!begun_ || !Room()) return false;
  const std::uint64_t at = out_->Written();
  if (!record.bytes.empty()) {
    if (bytesStay)
      out_->Put(record.bytes);
    else if (!out_->PutCopy(record.bytes))
      return CopyFailed();
  } else if (record.decoded) {
    StringSink encoded;
    ArchiveWriter ar(encoded);
    record.decoded->Store(ar);
    if (!ar.Ok()) return Fail(std::string("a disc could not be encoded (") + ar.FailureReason() + ")");
    if (!out_->PutOwned(std::move(encoded.bytes))) return CopyFailed();
  } else {
    return false;
  }
  const RecordTexts& t = record.texts;
  fresh_.Append(IndexEntryView{t.CddbId, t.InternalId, static_cast<std::int32_t>(at), t.TrackCount, t.DiscLength,
                               t.Title, t.Artist, t.Category});
  if (!bytesStay) FeedDraft(false);  // the walk feeds it once a chunk
  return true;
}

bool DatabaseRewrite::Add(const CDisqueObject& disc) {
  WalkedRecord record;
  record.decoded = &disc;
  record.texts = RecordTexts{disc.Title,  disc.Artist,     disc.Copyright, disc.Category,   disc.Year,
                             disc.ExtendedData, disc.CddbId, disc.InternalId, disc.DiscLength, disc.TrackCount(),
                             false};
  return Put(record);
}

bool DatabaseRewrite::CopyRecords(int fd, std::uint64_t from, std::uint64_t length,
                                  const std::vector<IndexEntryView>& entries) {
  if (!begun_ || !Room()) return false;
  const std::uint64_t at = out_->Written();
  if (!entries.empty() && at + static_cast<std::uint64_t>(entries.back().RecordPos) > static_cast<std::uint64_t>(INT32_MAX))
    return Fail("the database would grow beyond 2 GB");
  // Copied on the writing thread while the next runs are gathered.
  if (!out_->PutRange(fd, from, length)) return CopyFailed();
  for (IndexEntryView entry : entries) {
    entry.RecordPos = static_cast<std::int32_t>(at + static_cast<std::uint64_t>(entry.RecordPos));
    fresh_.Append(entry);
  }
  FeedDraft(false);
  return true;
}

bool DatabaseRewrite::CopyFailed() {
  readFailed_ = out_->ReadFailed();
  if (!readFailed_) return FailIo("writing", kPackFileName, out_->Error());
  Abort();
  return false;
}

bool DatabaseRewrite::Settle() {
  if (!begun_) return false;
  return out_->Flush() || CopyFailed();
}

std::vector<std::uint32_t> DatabaseRewrite::LikelySurvivors() const {
  // Where the newest records are as the program's index knows them, else as the saved index
  // does; only a guess, checked afterwards.
  std::vector<std::uint32_t> positions;
  const DiscIndex& index = db_.Index();
  if (index.Empty()) {
    std::vector<std::int32_t> saved;
    if (!ReadIndexPositions(db_.IndexPath(), saved, db_.Io())) return positions;
    positions.reserve(saved.size());
    for (const std::int32_t at : saved)
      if (at > 0) positions.push_back(static_cast<std::uint32_t>(at));
  } else {
    positions.reserve(index.Count());
    for (std::size_t i = 0; i < index.Count(); ++i) {
      const std::int32_t at = index.RecordPosOf(index.IdAt(i));
      if (at > 0) positions.push_back(static_cast<std::uint32_t>(at));
    }
  }
  SortPositions(positions);
  return positions;
}

DatabaseRewrite::Step DatabaseRewrite::Walk(platform::WorkerBlock& block,
                                            const std::function<bool(std::size_t, std::uint64_t)>& copy,
                                            std::vector<RecordIds>* ids, std::vector<std::uint8_t>* copied,
                                            bool dropBehind) {
  // No reading ahead: the writing thread keeps the other core busy.
  RecordWalk walk(*reader_, kDatabaseHeaderSize, db_.Io(),
                  RecordWalk::Options{RecordWalk::kDefaultChunk, 2, false, dropBehind});
  // The chunk just looked at is written while the next one is read into the other buffer.
  bool flushFailed = false;
  walk.OnRefill([&] {
    flushFailed = flushFailed || !out_->FlushAhead();
    FeedDraft(false);
  });
  struct Waiter {
    Output& out;
    ~Waiter() { out.Wait(); }  // nothing may be written from the walk's buffers once it is gone
  } waiter{*out_};
  WalkedRecord record;
  std::size_t live = 0;
  std::uint64_t count = 0;
  while (walk.Next(record)) {
    if (flushFailed) break;
    // The pause gate is a lock: passed every 64 records; the cancel flag is read at each.
    if ((++count & 63) == 0 ? block.ShouldStop() : block.cancel.load(std::memory_order_relaxed)) {
      out_->Drop();
      return Step::Cancelled;
    }
    const RecordTexts& t = record.texts;
    if (t.CddbId == 0 && t.InternalId == 0) continue;
    if (ids) ids->push_back({t.CddbId, t.InternalId});
    const bool take = copy(live++, record.position);
    if (copied) copied->push_back(take);
    if (!take) continue;
    if (!Put(record, true)) return Step::Failed;  // flushed before the chunk is read again
    block.progress.fetch_add(1, std::memory_order_relaxed);
  }
  if (flushFailed || !out_->Flush()) {
    FailIo("writing", kPackFileName, out_->Error());
    return Step::Failed;
  }
  if (walk.ReadFailed()) {
    FailIo("reading", kDatabaseFileName, EIO);
    return Step::Failed;
  }
  damaged_ = walk.Damaged();
  damagedAt_ = walk.End();
  return Step::Done;
}

DatabaseRewrite::Step DatabaseRewrite::CopyDatabase(platform::WorkerBlock& block, const DropRule& drop) {
  if (!begun_) return Step::Failed;
  const std::vector<std::uint32_t> likely = LikelySurvivors();
  const bool guessed = !likely.empty();
  StartDraft(likely.size());
  block.total.store(static_cast<long long>(likely.size()));
  block.progress.store(0);
  std::vector<RecordIds> ids;
  std::vector<std::uint8_t> copied, dropped;
  ids.reserve(likely.size() + likely.size() / 8);
  std::size_t next = 0;
  auto first = [&](std::size_t, std::uint64_t position) {
    const bool isDropped = drop && drop(ids.back().cddbId, ids.back().internalId);
    dropped.push_back(isDropped);
    if (isDropped) return false;
    if (!guessed) return true;  // no index: most live records are the newest of their disc
    while (next < likely.size() && likely[next] < position) ++next;
    return next < likely.size() && likely[next] == position;
  };
  // The old file goes once the work file is in place, so its pages may leave the cache as they are
  // read - unless a second walk is likely (no index to go by).
  const Step step = Walk(block, first, &ids, &copied, guessed);
  if (step != Step::Done) return step;
  const std::vector<std::uint8_t> exact = FindSurvivors(ids);
  existing_.clear();
  bool same = true;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (exact[i]) existing_.push_back(ids[i]);
    same = same && copied[i] == (exact[i] && !dropped[i]);
  }
  if (same) return Step::Done;
  // The guess was wrong somewhere: the records the rule keeps, written again.
  if (!Restart()) return Step::Failed;
  StartDraft(existing_.size());
  block.total.store(static_cast<long long>(existing_.size()));
  block.progress.store(0);
  return Walk(block, [&](std::size_t ordinal, std::uint64_t) { return exact[ordinal] && !dropped[ordinal]; }, nullptr,
              nullptr, true);
}

bool DatabaseRewrite::Commit() {
  if (!begun_) return false;
  if (!out_->Flush()) return FailIo("writing", kPackFileName, out_->Error());
  if (!db_.Io().Sync(workFile_.Descriptor())) return FailIo("writing", kPackFileName, errno);
  const std::uint64_t newEnd = out_->Written();
  // The new index, written as the records went, is complete but for its count.
  const bool drafted = FinishDraft();
  std::string damagedNotice;
  {
    WriterLock lock(db_.DatabasePath(), db_.LockWaitMs());
    if (!lock.Ok()) {
      if (lock.Busy()) {
        notice_ = kDatabaseBusyText;
        Abort();
        return false;
      }
      if (lock.OpenError() == ENOENT) return Fail(std::string(kDatabaseFileName) + " is gone");
      return FailIo("opening", kDatabaseFileName, lock.OpenError());
    }
    FileStamp now;
    if (!StampOf(lock.Descriptor(), now) || !(now == before_))
      return Fail("another program wrote to the database meanwhile; please try again");
    if (damaged_) {
      // The records after a damaged one can't be read; their bytes are kept beside the database.
      int error = 0;
      auto side = KeepDamagedTail(db_.Folder(), lock.Descriptor(), damagedAt_, now.size, db_.Io(), &error);
      if (!side) return FailIo("keeping the damaged end of", kDatabaseFileName, error);
      damagedNotice = DamagedTailNotice(now.size - damagedAt_, *side);
    }
    if (::rename(db_.PackPath().c_str(), db_.DatabasePath().c_str()) != 0)
      return FailIo("renaming", kPackFileName, errno);
    committed_ = true;
    platform::SyncFolder(db_.Folder());
  }
  begun_ = false;
  // Our reader holds the last reference to the old file: closing it gives the file's pages and
  // blocks back to the system, which takes a while for a large file; that happens meanwhile, and
  // so does freeing the old index.
  std::thread closer([old = std::move(reader_), oldIndex = std::move(db_.Index())]() mutable {
    old.reset();
    const DiscIndex gone(std::move(oldIndex));
  });
  struct Joiner {
    std::thread& thread;
    ~Joiner() { thread.join(); }
  } joiner{closer};
  committedRecords_ = fresh_.Count();
  db_.Index() = std::move(fresh_);
  if (db_.AppendCount().Get() != 0) db_.AppendCount().Set(0);
  db_.AdoptReplacedFile(newEnd);
  notice_ = damagedNotice;
  // The work file's lock now sits on the database itself: no other program writes the database or
  // its index until the new index is saved.
  const bool indexSaved = db_.SaveIndexLocked(workFile_.Descriptor(), drafted ? draftFd_ : -1);
  DropDraft();
  if (!indexSaved) {
    // The old index beside the new database holds the old file's positions: it must not be
    // trusted at the next start, which then rebuilds it by a scan.
    db_.DropStaleIndex();
    const std::string& why = db_.LastFailure();
    notice_ += (notice_.empty() ? "" : "\n") + std::string(texts_.indexNotSaved) + (why.empty() ? "" : ": " + why) +
               ". " + kIndexRebuiltText;
  }
  workFile_.Release();
  return true;
}

void DatabaseRewrite::Abort() {
  // Nothing may still be copied into the work file, or read from a source the caller closes next.
  if (out_ && !committed_) out_->Drop();
  DropDraft();
  if (begun_ && !committed_) {
    // Removed while still locked, so no other rewrite can have taken the file meanwhile.
    ::unlink(db_.PackPath().c_str());
    workFile_.Release();
  }
  begun_ = false;
}

}  // namespace kv::db
