#include "player/database/pack.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/database/archive.h"
#include "player/database/damaged_tail.h"
#include "player/database/scan.h"
#include "player/database/work_file.h"
#include "platform/files.h"

namespace kv::db {

namespace {

// Writes to a file through a large buffer.
class FileSink : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) { buffer_.reserve(kSize); }
  bool Write(const void* data, std::size_t n) override {
    if (buffer_.size() + n > kSize && !Flush()) return false;
    buffer_.append(static_cast<const char*>(data), n);
    written_ += n;
    return true;
  }
  bool Flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      ssize_t w = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<std::size_t>(w);
    }
    buffer_.clear();
    return true;
  }
  std::uint64_t Written() const { return written_; }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  int fd_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

bool Stamp(int fd, FileStamp& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  out = FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  return true;
}

}  // namespace

PackOutcome ReindexAndPack(Database& db, platform::WorkerBlock& block) {
  PackOutcome outcome;
  auto finish = [&](PackStatus status) {
    outcome.status = status;
    block.result.store(status);
    return outcome;
  };
  if (block.cancel.load()) return finish(kPackCancelled);
  auto reader = RecordReader::Open(db.DatabasePath(), 1 << 16);
  if (!reader) return finish(kPackFailed);
  FileStamp before;
  if (!Stamp(reader->Descriptor(), before)) return finish(kPackFailed);
  // From here on, any write by another program makes the pack fail at the swap.
  block.SetStatus(kPackProgressText);

  DiscIndex scan;
  const ScanResult scanned =
      ScanRecordsFrom(*reader, kDatabaseHeaderSize, scan, [&] { return block.ShouldStop(); });
  if (scanned.stopped || block.cancel.load()) return finish(kPackCancelled);
  RemoveSuperseded(scan);

  const std::filesystem::path work = db.PackPath();
  WorkFile workFile;
  if (!workFile.Take(work)) {
    outcome.notice = workFile.Busy() ? kPackBusyText : "";
    return finish(kPackFailed);
  }
  const int fd = workFile.Descriptor();
  auto drop = [&](PackStatus status) {
    ::unlink(work.c_str());
    return finish(status);
  };
  FileSink sink(fd);
  const std::string header = DatabaseHeader();
  sink.Write(header.data(), header.size());
  block.total.store(static_cast<long long>(scan.Count()));
  block.progress.store(0);

  DiscIndex fresh;
  fresh.Reserve(scan.Count(), 0);
  CDisqueObject disc;
  RecordTexts plain;
  for (std::size_t i = 0; i < scan.Count(); ++i) {
    block.progress.fetch_add(1);
    const std::int32_t position = scan.ViewAt(i).RecordPos;
    const std::uint64_t q = sink.Written();
    if (q > static_cast<std::uint64_t>(INT32_MAX)) return drop(kPackFailed);
    // A record in the writer's own form is copied as it is: encoding it again with a fresh
    // archive would give the same bytes. Any other form is decoded and encoded.
    const std::string_view bytes = reader->PlainRecordAt(position, plain);
    if (!bytes.empty() && plain.canonical) {
      if (!sink.Write(bytes.data(), bytes.size())) return drop(kPackFailed);
      fresh.Append(IndexEntryView{plain.CddbId, plain.InternalId, static_cast<std::int32_t>(q), plain.TrackCount,
                                  plain.DiscLength, plain.Title, plain.Artist, plain.Category});
    } else {
      if (!reader->ReadAt(position, disc)) return drop(kPackFailed);
      ArchiveWriter ar(sink);
      disc.Store(ar);
      if (!ar.Ok()) return drop(kPackFailed);
      fresh.Append(IndexEntryView{disc.CddbId, disc.InternalId, static_cast<std::int32_t>(q), disc.TrackCount(),
                                  disc.DiscLength, disc.Title, disc.Artist, disc.Category});
    }
    if (block.ShouldStop()) return drop(kPackCancelled);
  }
  if (!sink.Flush() || ::fsync(fd) != 0) return drop(kPackFailed);
  const std::uint64_t newEnd = sink.Written();

  {
    // The swap: the database must be the one we read (no other program wrote meanwhile).
    WriterLock lock(db.DatabasePath());
    FileStamp now;
    if (!lock.Ok() || !Stamp(lock.Descriptor(), now) || !(now == before)) {
      ::unlink(work.c_str());
      outcome.notice = lock.Ok() || lock.Error() == "open" ? "" : kDatabaseBusyText;
      return finish(kPackFailed);
    }
    if (scanned.damaged) {
      // The records after a damaged one can't be read; keep their bytes beside the database.
      auto side = KeepDamagedTail(db.Folder(), lock.Descriptor(), scanned.end,
                                  static_cast<std::uint64_t>(now.size));
      if (!side) {
        ::unlink(work.c_str());
        return finish(kPackFailed);
      }
      outcome.notice = DamagedTailNotice(static_cast<std::uint64_t>(now.size) - scanned.end, *side);
    }
    if (!platform::ReplaceFileAtomically(work, db.DatabasePath())) {
      ::unlink(work.c_str());
      return finish(kPackFailed);
    }
  }
  workFile.Release();  // its lock now sits on the database file itself
  outcome.discs = fresh.Count();
  db.Index() = std::move(fresh);
  db.AppendCount().Set(0);
  db.AdoptReplacedFile(newEnd);
  if (!db.SaveIndex()) {
    // The database is packed; an old index beside it must not be trusted at the next start.
    std::error_code ignored;
    std::filesystem::remove(db.IndexPath(), ignored);
    db.SetIndexChanged(true);
    outcome.notice = kPackIndexNotSavedText;
  }
  return finish(kPackDone);
}

void ImmediatePackRequester::RequestPack() {
  if (packing_) return;
  packing_ = true;
  platform::WorkerBlock block;
  const PackOutcome outcome = ReindexAndPack(db_, block);
  db_.AppendCount().Set(0);
  packing_ = false;
  if (report_) report_(outcome);
}

}  // namespace kv::db
