#include "player/database/rewrite.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "player/database/archive.h"
#include "player/database/damaged_tail.h"
#include "platform/files.h"

namespace kv::db {

namespace {
constexpr const char* kUnchanged = " The database and its index are as they were.";
}  // namespace

DatabaseRewrite::DatabaseRewrite(Database& db, RewriteTexts texts) : db_(db), texts_(texts) {}

DatabaseRewrite::~DatabaseRewrite() { Abort(); }

bool DatabaseRewrite::StampOf(int fd, Stamp& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  out = Stamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
              static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  return true;
}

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

DatabaseRewrite::Step DatabaseRewrite::Scan(platform::WorkerBlock& block) {
  existing_.Clear();
  scanned_ = ScanRecordsFrom(*reader_, kDatabaseHeaderSize, existing_, [&] { return block.ShouldStop(); });
  if (scanned_.stopped || block.cancel.load()) return Step::Cancelled;
  if (scanned_.readFailed) {
    FailIo("reading", kDatabaseFileName, EIO);
    return Step::Failed;
  }
  RemoveSuperseded(existing_);
  return Step::Done;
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
  writer_ = db_.Io().WriterAt(workFile_.Descriptor(), 0);
  sink_ = std::make_unique<common::BufferedSink>(*writer_);
  fresh_.Clear();
  fresh_.Reserve(existing_.Count(), 0);
  if (!sink_->Write(DatabaseHeader())) return FailIo("writing", kPackFileName, sink_->Error());
  return true;
}

bool DatabaseRewrite::Room() {
  // Positions are 32-bit in the index: a record must start below 2 GiB.
  if (sink_->Written() <= static_cast<std::uint64_t>(INT32_MAX)) return true;
  return Fail("the database would grow beyond 2 GB");
}

void DatabaseRewrite::Entry(std::int32_t cddbId, std::int32_t internalId, std::uint64_t at, std::int32_t trackCount,
                            std::int32_t discLength, std::string_view title, std::string_view artist,
                            std::string_view category) {
  fresh_.Append(IndexEntryView{cddbId, internalId, static_cast<std::int32_t>(at), trackCount, discLength, title,
                               artist, category});
}

bool DatabaseRewrite::Copy(RecordReader& from, std::int32_t position) {
  if (!begun_ || !Room()) return false;
  RecordTexts plain;
  const std::string_view bytes = from.PlainRecordAt(position, plain);
  if (bytes.empty() || !plain.canonical) {
    if (!from.ReadAt(position, scratch_)) {
      if (from.ReadFailed()) return FailIo("reading", "a record", EIO);
      return Fail(std::string("a record changed since it was read (") + from.FailureReason() + ")");
    }
    return Add(scratch_);
  }
  const std::uint64_t at = sink_->Written();
  if (!sink_->Write(bytes.data(), bytes.size())) return FailIo("writing", kPackFileName, sink_->Error());
  Entry(plain.CddbId, plain.InternalId, at, plain.TrackCount, plain.DiscLength, plain.Title, plain.Artist,
        plain.Category);
  return true;
}

bool DatabaseRewrite::Add(const CDisqueObject& disc) {
  if (!begun_ || !Room()) return false;
  const std::uint64_t at = sink_->Written();
  ArchiveWriter ar(*sink_);
  disc.Store(ar);
  if (!ar.Ok()) {
    if (!sink_->Ok()) return FailIo("writing", kPackFileName, sink_->Error());
    return Fail(std::string("a disc could not be encoded (") + ar.FailureReason() + ")");
  }
  Entry(disc.CddbId, disc.InternalId, at, disc.TrackCount(), disc.DiscLength, disc.Title, disc.Artist,
        disc.Category);
  return true;
}

bool DatabaseRewrite::Commit() {
  if (!begun_) return false;
  if (!sink_->Flush()) return FailIo("writing", kPackFileName, sink_->Error());
  if (!db_.Io().Sync(workFile_.Descriptor())) return FailIo("writing", kPackFileName, errno);
  const std::uint64_t newEnd = sink_->Written();
  std::string damagedNotice;
  {
    WriterLock lock(db_.DatabasePath());
    if (!lock.Ok()) {
      if (lock.Error() == "open") return Fail(std::string(kDatabaseFileName) + " is gone");
      notice_ = kDatabaseBusyText;
      Abort();
      return false;
    }
    Stamp now;
    if (!StampOf(lock.Descriptor(), now) || !(now == before_))
      return Fail("another program wrote to the database meanwhile; please try again");
    if (scanned_.damaged) {
      // The records after a damaged one can't be read; their bytes are kept beside the database.
      int error = 0;
      auto side = KeepDamagedTail(db_.Folder(), lock.Descriptor(), scanned_.end, now.size, db_.Io(), &error);
      if (!side) return FailIo("keeping the damaged end of", kDatabaseFileName, error);
      damagedNotice = DamagedTailNotice(now.size - scanned_.end, *side);
    }
    if (::rename(db_.PackPath().c_str(), db_.DatabasePath().c_str()) != 0)
      return FailIo("renaming", kPackFileName, errno);
    committed_ = true;
    platform::SyncFolder(db_.Folder());
  }
  workFile_.Release();  // its lock now sits on the database file itself
  begun_ = false;
  committedRecords_ = fresh_.Count();
  db_.Index() = std::move(fresh_);
  if (db_.AppendCount().Get() != 0) db_.AppendCount().Set(0);
  db_.AdoptReplacedFile(newEnd);
  notice_ = damagedNotice;
  if (!db_.SaveIndex()) {
    // The old index beside the new database holds the old file's positions: it must not be
    // trusted at the next start, which then rebuilds it by a scan.
    std::error_code ignored;
    std::filesystem::remove(db_.IndexPath(), ignored);
    db_.SetIndexChanged(true);
    notice_ += (notice_.empty() ? "" : "\n") + std::string(texts_.indexNotSaved);
  }
  return true;
}

void DatabaseRewrite::Abort() {
  if (begun_ && !committed_) {
    // Removed while still locked, so no other rewrite can have taken the file meanwhile.
    ::unlink(db_.PackPath().c_str());
    workFile_.Release();
  }
  begun_ = false;
}

}  // namespace kv::db
