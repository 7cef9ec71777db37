#include "player/database/import_merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "player/database/archive.h"
#include "player/database/damaged_tail.h"
#include "player/database/export_file_sink.h"
#include "player/database/file_source.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_v1_reader.h"
#include "player/database/record_view.h"
#include "player/database/scan.h"
#include "player/database/work_file.h"
#include "platform/files.h"

namespace kv::db {

namespace {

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

// Non-zero ids of a set of discs, for matching by hashing.
struct IdSets {
  std::unordered_set<std::int32_t> cddb, internal;
  void Add(std::int32_t cddbId, std::int32_t internalId) {
    if (cddbId != 0) cddb.insert(cddbId);
    if (internalId != 0) internal.insert(internalId);
  }
  bool Matches(std::int32_t cddbId, std::int32_t internalId) const {
    return (cddbId != 0 && cddb.count(cddbId) != 0) || (internalId != 0 && internal.count(internalId) != 0);
  }
};

// The work file's contents and the new index as they grow.
class MergeOutput {
 public:
  MergeOutput(int fd, DiscIndex& fresh) : sink_(fd), fresh_(fresh) {}
  bool Add(const CDisqueObject& disc) {
    const std::uint64_t q = sink_.Written();
    if (q > static_cast<std::uint64_t>(INT32_MAX)) return false;
    ArchiveWriter ar(sink_);
    disc.Store(ar);
    if (!ar.Ok() || !sink_.Ok()) return false;
    fresh_.Append(IndexEntryView{disc.CddbId, disc.InternalId, static_cast<std::int32_t>(q), disc.TrackCount(),
                                 disc.DiscLength, disc.Title, disc.Artist, disc.Category});
    return true;
  }
  // The record at `position` of `reader`: copied as it is when it is in the writer's own form
  // (encoding it again would give the same bytes), else decoded into `scratch` and encoded.
  bool Copy(RecordReader& reader, std::int32_t position, CDisqueObject& scratch) {
    RecordTexts plain;
    const std::string_view bytes = reader.PlainRecordAt(position, plain);
    if (bytes.empty() || !plain.canonical) return reader.ReadAt(position, scratch) && Add(scratch);
    const std::uint64_t q = sink_.Written();
    if (q > static_cast<std::uint64_t>(INT32_MAX) || !sink_.Write(bytes.data(), bytes.size())) return false;
    fresh_.Append(IndexEntryView{plain.CddbId, plain.InternalId, static_cast<std::int32_t>(q), plain.TrackCount,
                                 plain.DiscLength, plain.Title, plain.Artist, plain.Category});
    return true;
  }
  BufferedFileSink& Sink() { return sink_; }

 private:
  BufferedFileSink sink_;
  DiscIndex& fresh_;
};

void ApplyTextDefaults(CDisqueObject& disc) {
  if (disc.Title.empty()) disc.Title = kUntitledDiscTitle;
  if (disc.Artist.empty()) disc.Artist = kVariousArtists;
}

}  // namespace

MergeOutcome MergeImport(Database& db, const std::filesystem::path& source, const ImportScan& scan, ImportMode mode,
                         platform::WorkerBlock& block) {
  MergeOutcome outcome;
  auto finish = [&](ImportStatus status) {
    outcome.status = status;
    block.result.store(status);
    return outcome;
  };
  if (block.cancel.load()) return finish(kImportCancelled);

  // 1. The source.
  std::unique_ptr<RecordReader> records;   // 2.x
  std::unique_ptr<FileSource> bytes;       // 1.0 and text
  if (scan.type == ImportType::Database2) {
    records = RecordReader::Open(source, 1 << 16);
    if (!records) return finish(kImportFailed);
  } else if (scan.type != ImportType::None) {
    bytes = FileSource::Open(source, 1 << 16);
    if (!bytes) return finish(kImportFailed);
  } else {
    return finish(kImportFailed);
  }

  // 2. The existing discs: the newest record of each, in file order.
  auto database = RecordReader::Open(db.DatabasePath(), 1 << 16);
  if (!database) return finish(kImportFailed);
  FileStamp before;
  if (!Stamp(database->Descriptor(), before)) return finish(kImportFailed);
  DiscIndex existing;
  const ScanResult scanned =
      ScanRecordsFrom(*database, kDatabaseHeaderSize, existing, [&] { return block.ShouldStop(); });
  if (scanned.stopped || block.cancel.load()) return finish(kImportCancelled);
  RemoveSuperseded(existing);

  // 3. Conflicts, by hashing both id kinds.
  std::vector<bool> takeImport(scan.entries.size(), true);
  std::vector<bool> keepExisting(existing.Count(), true);
  if (mode == ImportMode::Keep) {
    IdSets ids;
    for (std::size_t i = 0; i < existing.Count(); ++i) ids.Add(existing.ViewAt(i).CddbId, existing.ViewAt(i).InternalId);
    for (std::size_t i = 0; i < scan.entries.size(); ++i)
      takeImport[i] = !ids.Matches(scan.entries[i].disc.CddbId, scan.entries[i].disc.InternalId);
  } else {
    IdSets ids;
    for (const ImportEntry& e : scan.entries) ids.Add(e.disc.CddbId, e.disc.InternalId);
    for (std::size_t i = 0; i < existing.Count(); ++i)
      keepExisting[i] = !ids.Matches(existing.ViewAt(i).CddbId, existing.ViewAt(i).InternalId);
  }
  if (block.ShouldStop()) return finish(kImportCancelled);

  // 4. The work file beside the database (same file system, so the rename is one step).
  const std::filesystem::path work = db.PackPath();
  std::error_code ec;
  if (std::filesystem::equivalent(source, work, ec)) return finish(kImportFailed);  // would be truncated
  // Taken under its exclusive lock, as packing does: a pack or import already running keeps its file.
  WorkFile workFile;
  if (!workFile.Take(work)) {
    outcome.notice = workFile.Busy() ? kImportBusyText : "";
    return finish(kImportFailed);
  }
  const int fd = workFile.Descriptor();
  auto drop = [&](ImportStatus status) {
    ::unlink(work.c_str());
    return finish(status);
  };
  DiscIndex fresh;
  fresh.Reserve(existing.Count() + scan.entries.size(), 0);
  MergeOutput out(fd, fresh);
  out.Sink().Write(DatabaseHeader());
  block.total.store(static_cast<long long>(existing.Count() + scan.entries.size()));
  block.progress.store(0);

  // 5. The existing discs, as packing copies them.
  CDisqueObject disc;
  for (std::size_t i = 0; i < existing.Count(); ++i) {
    block.progress.fetch_add(1);
    if (!keepExisting[i]) continue;
    if (!out.Copy(*database, existing.ViewAt(i).RecordPos, disc)) return drop(kImportFailed);
    if (block.ShouldStop()) return drop(kImportCancelled);
  }

  // 6. The imported discs, in the order of the import list.
  std::size_t imported = 0;
  if (scan.type == ImportType::Database2 || scan.type == ImportType::Database1) {
    for (std::size_t i = 0; i < scan.entries.size(); ++i) {
      block.progress.fetch_add(1);
      if (!takeImport[i]) continue;
      const std::int32_t at = scan.entries[i].disc.RecordPos;
      bool written = false;
      if (records) {
        written = out.Copy(*records, at, disc);
      } else {
        bytes->Seek(static_cast<std::uint64_t>(at));
        written = ReadV1Record(*bytes, disc) && out.Add(disc);
      }
      // The source changed since the scan: nothing is imported.
      if (!written) return drop(kImportFailed);
      ++imported;
      if (block.ShouldStop()) return drop(kImportCancelled);
    }
  } else {
    // Text sources are read again; the n-th disc of this pass is the n-th of the scan.
    std::vector<const ImportEntry*> byOrdinal;
    for (std::size_t i = 0; i < scan.entries.size(); ++i) {
      if (!takeImport[i]) {
        block.progress.fetch_add(1);
        continue;
      }
      const ImportEntry& e = scan.entries[i];
      if (byOrdinal.size() <= e.ordinal) byOrdinal.resize(e.ordinal + 1, nullptr);
      byOrdinal[e.ordinal] = &e;
    }
    std::uint32_t ordinal = 0;
    bool failed = false, cancelled = false;
    auto onDisc = [&](CDisqueObject& found) {
      const std::uint32_t n = ordinal++;
      if (n >= byOrdinal.size() || byOrdinal[n] == nullptr) return true;
      const CIndexObject& wanted = byOrdinal[n]->disc;
      if (found.CddbId != wanted.CddbId || found.InternalId != wanted.InternalId) {
        failed = true;  // the source changed since the scan
        return false;
      }
      block.progress.fetch_add(1);
      ApplyTextDefaults(found);
      if (scan.type == ImportType::DiscPlay) found.RepairTrackLengths();
      if (!out.Add(found)) {
        failed = true;
        return false;
      }
      ++imported;
      if (block.ShouldStop()) {
        cancelled = true;
        return false;
      }
      return true;
    };
    const bool whole = scan.type == ImportType::CdPlayerIni ? ReadIniDiscs(*bytes, onDisc) : ReadDpcDiscs(*bytes, onDisc);
    if (failed) return drop(kImportFailed);
    if (cancelled || !whole) return drop(kImportCancelled);
  }

  // 7. Complete the work file and put it in place.
  if (!out.Sink().Flush() || ::fsync(fd) != 0) return drop(kImportFailed);
  const std::uint64_t newEnd = out.Sink().Written();
  {
    // The database must still be the one we read (no other program wrote meanwhile).
    WriterLock lock(db.DatabasePath());
    FileStamp now;
    if (!lock.Ok() || !Stamp(lock.Descriptor(), now) || !(now == before)) {
      ::unlink(work.c_str());
      outcome.notice = lock.Ok() || lock.Error() == "open" ? "" : kDatabaseBusyText;
      return finish(kImportFailed);
    }
    if (scanned.damaged) {
      // Records after a damaged one can't be read; their bytes are kept beside the database.
      auto side = KeepDamagedTail(db.Folder(), lock.Descriptor(), scanned.end, static_cast<std::uint64_t>(now.size));
      if (!side) {
        ::unlink(work.c_str());
        return finish(kImportFailed);
      }
      outcome.notice = DamagedTailNotice(static_cast<std::uint64_t>(now.size) - scanned.end, *side);
    }
    if (!platform::ReplaceFileAtomically(work, db.DatabasePath())) {
      ::unlink(work.c_str());
      return finish(kImportFailed);
    }
  }
  workFile.Release();  // its lock now sits on the database file itself
  outcome.imported = imported;
  outcome.discs = fresh.Count();
  db.Index() = std::move(fresh);
  db.AppendCount().Set(0);
  db.AdoptReplacedFile(newEnd);
  if (!db.SaveIndex()) {
    // The old index beside the new database holds the old file's positions: it must not be
    // trusted at the next start, which then rebuilds it by a scan.
    std::error_code ignored;
    std::filesystem::remove(db.IndexPath(), ignored);
    db.SetIndexChanged(true);
    outcome.notice += (outcome.notice.empty() ? "" : "\n") + std::string(kImportIndexNotSavedText);
  }
  return finish(kImportDone);
}

}  // namespace kv::db
