#include "player/database/import_merge.h"

#include <optional>

#include "player/database/file_source.h"
#include "player/database/file_stamp.h"
#include "player/database/id_table.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_v1_reader.h"
#include "player/database/rewrite.h"

namespace kv::db {

namespace {

// Bytes of the source copied in one step at most (the cancel flag is read between steps).
constexpr std::uint64_t kCopyRun = std::uint64_t(4) << 20;

// Non-zero ids of a set of discs, for matching by hashing.
struct IdSets {
  IdTable cddb, internal;
  explicit IdSets(std::size_t discs) {
    cddb.Reserve(discs);
    internal.Reserve(discs);
  }
  void Add(std::int32_t cddbId, std::int32_t internalId) {
    if (cddbId != 0) cddb.Set(cddbId, 1);
    if (internalId != 0) internal.Set(internalId, 1);
  }
  bool Matches(std::int32_t cddbId, std::int32_t internalId) const {
    return (cddbId != 0 && cddb.Find(cddbId) != IdTable::kNone) ||
           (internalId != 0 && internal.Find(internalId) != IdTable::kNone);
  }
};

// Clears takeImport[i] for each import entry that shares a non-zero id with an existing disc:
// both sides sorted by the id, then walked side by side (cheaper than hashing every id).
void DropMatches(const std::vector<RecordIds>& existing, const std::vector<ImportEntry>& entries,
                 std::vector<bool>& takeImport) {
  std::vector<std::uint64_t> have, want;
  auto join = [&](auto idOfExisting, auto idOfEntry) {
    have.clear();
    want.clear();
    for (const RecordIds& e : existing)
      if (const std::int32_t id = idOfExisting(e); id != 0) have.push_back(std::uint64_t(std::uint32_t(id)) << 32);
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (const std::int32_t id = idOfEntry(entries[i].disc); id != 0)
        want.push_back(std::uint64_t(std::uint32_t(id)) << 32 | i);
    SortByUpper32(have);
    SortByUpper32(want);
    std::size_t h = 0;
    for (const std::uint64_t w : want) {
      while (h < have.size() && (have[h] >> 32) < (w >> 32)) ++h;
      if (h == have.size()) break;
      if ((have[h] >> 32) == (w >> 32)) takeImport[static_cast<std::size_t>(w & 0xFFFFFFFFu)] = false;
    }
  };
  join([](const RecordIds& e) { return e.cddbId; }, [](const CIndexObject& d) { return d.CddbId; });
  join([](const RecordIds& e) { return e.internalId; }, [](const CIndexObject& d) { return d.InternalId; });
}

void ApplyTextDefaults(CDisqueObject& disc) {
  if (disc.Title.empty()) disc.Title = kUntitledDiscTitle;
  if (disc.Artist.empty()) disc.Artist = kVariousArtists;
}

}  // namespace

MergeOutcome MergeImport(Database& db, const std::filesystem::path& source, const ImportScan& scan, ImportMode mode,
                         platform::WorkerBlock& block) {
  return MergeImport(db, source, scan.type, mode, [&scan]() { return &scan; }, block);
}

MergeOutcome MergeImport(Database& db, const std::filesystem::path& source, ImportType type, ImportMode mode,
                         const AwaitScan& awaitScan, platform::WorkerBlock& block) {
  MergeOutcome outcome;
  // The source outlives the rewrite, whose writing thread may still be reading it when it ends.
  std::unique_ptr<RecordReader> records;   // 2.x
  std::unique_ptr<FileSource> bytes;       // 1.0 and text
  DatabaseRewrite rewrite(db, RewriteTexts{kImportBusyText, kImportIndexNotSavedText, kImportFailedText});
  auto finish = [&](ImportStatus status) {
    outcome.status = status;
    if (outcome.notice.empty()) outcome.notice = rewrite.Notice();
    block.result.store(status);
    return outcome;
  };
  auto cancel = [&] {
    rewrite.Abort();
    return finish(kImportCancelled);
  };
  if (block.cancel.load()) return finish(kImportCancelled);

  // 1. The source.
  if (type == ImportType::Database2) {
    records = RecordReader::Open(source, 1 << 16, db.Io());
  } else if (type != ImportType::None) {
    bytes = FileSource::Open(source, 1 << 16, db.Io());
  }
  if (!records && !bytes) {
    outcome.notice = std::string(kImportFailedText) + ": " + IoFailureText("opening", source.filename().string(), errno) + ".";
    return finish(kImportFailed);
  }

  // 2.-5. The existing discs, the newest record of each in file order, copied into the work file
  // beside the database (same file system, so the rename is one step); Overwrite leaves out those
  // that match an imported disc.
  if (!rewrite.Open()) return finish(kImportFailed);
  std::error_code ec;
  if (std::filesystem::equivalent(source, db.PackPath(), ec)) {
    outcome.notice = std::string(kImportFailedText) + ": the file to import is the database's work file.";
    return finish(kImportFailed);  // it would be truncated
  }
  if (!rewrite.Begin()) return finish(kImportFailed);
  // Keep copies the database's discs while the list may still be in the making; Overwrite needs
  // it first, to leave out the database's discs that match an imported one.
  const ImportScan* list = mode == ImportMode::Overwrite ? awaitScan() : nullptr;
  if (mode == ImportMode::Overwrite && (!list || list->type != type)) return cancel();
  std::optional<IdSets> imports;
  DatabaseRewrite::DropRule drop;
  if (mode == ImportMode::Overwrite) {
    const ImportScan& scan = *list;
    imports.emplace(scan.entries.size());
    for (const ImportEntry& e : scan.entries) imports->Add(e.disc.CddbId, e.disc.InternalId);
    drop = [&](std::int32_t c, std::int32_t i) { return imports->Matches(c, i); };
  }
  switch (rewrite.CopyDatabase(block, drop)) {
    case DatabaseRewrite::Step::Cancelled: return cancel();
    case DatabaseRewrite::Step::Failed: return finish(kImportFailed);
    case DatabaseRewrite::Step::Done: break;
  }
  if (!list) list = awaitScan();
  if (!list || list->type != type) return cancel();  // nothing to import after all: the database stays
  const ImportScan& scan = *list;
  // Keep drops the imported discs that match an existing one.
  std::vector<bool> takeImport(scan.entries.size(), true);
  if (mode == ImportMode::Keep) DropMatches(rewrite.Existing(), scan.entries, takeImport);
  block.total.store(static_cast<long long>(rewrite.Existing().size() + scan.entries.size()));
  block.progress.store(static_cast<long long>(rewrite.Existing().size()));
  if (block.ShouldStop()) return cancel();

  // 6. The imported discs, in the order of the import list.
  std::size_t imported = 0;
  auto changed = [&](bool readFailed) {
    rewrite.Abort();
    outcome.notice = std::string(kImportFailedText) + ": " +
                     (readFailed ? IoFailureText("reading", source.filename().string(), EIO)
                                 : source.filename().string() + " changed since it was scanned") +
                     ".";
    return finish(kImportFailed);
  };
  FileStamp sourceNow;
  if (scan.type == ImportType::Database2 && scan.sourceStamp.exists && StampOf(records->Descriptor(), sourceNow) &&
      sourceNow == scan.sourceStamp) {
    // The source as it was scanned: the listed records are copied as stored, in runs of records
    // that follow each other, without reading them again.
    std::vector<IndexEntryView> run;
    std::uint64_t runFrom = 0, runLength = 0;
    auto copyRun = [&] {
      if (run.empty()) return true;
      if (!rewrite.CopyRecords(records->Descriptor(), runFrom, runLength, run)) return false;
      block.progress.fetch_add(static_cast<long long>(run.size()));
      imported += run.size();
      run.clear();
      runLength = 0;
      return true;
    };
    auto copyFailed = [&] { return rewrite.ReadFailed() ? changed(true) : finish(kImportFailed); };
    CDisqueObject disc;
    for (std::size_t i = 0; i < scan.entries.size(); ++i) {
      const ImportEntry& e = scan.entries[i];
      if (!takeImport[i]) {
        block.progress.fetch_add(1);
        continue;
      }
      const auto at = static_cast<std::uint64_t>(e.disc.RecordPos);
      if (!run.empty() && (runFrom + runLength != at || runLength >= kCopyRun || !e.asStored)) {
        if (!copyRun()) return copyFailed();
        if (block.ShouldStop()) return cancel();
      }
      if (!e.asStored) {
        // Another form: written again in the writer's, as the walk would.
        if (!records->ReadAt(e.disc.RecordPos, disc)) return changed(records->ReadFailed());
        if (!rewrite.Add(disc)) return copyFailed();  // the write, or a run before it that could not be read
        block.progress.fetch_add(1);
        ++imported;
        if (block.ShouldStop()) return cancel();
        continue;
      }
      if (run.empty()) runFrom = at;
      const CIndexObject& d = e.disc;
      run.push_back(IndexEntryView{d.CddbId, d.InternalId, static_cast<std::int32_t>(at - runFrom), d.TrackCount,
                                   d.DiscLength, d.Title, d.Artist, d.Category});
      runLength += e.length;
    }
    if (!copyRun() || !rewrite.Settle()) return copyFailed();
    // A write to the source while it was copied may have torn a record.
    if (!StampOf(records->Descriptor(), sourceNow) || !(sourceNow == scan.sourceStamp)) return changed(false);
    outcome.copiedAsStored = true;
  } else if (scan.type == ImportType::Database2) {
    // One walk over the source; the listed records come in file order.
    RecordWalk walk(*records, kDatabaseHeaderSize, db.Io());
    WalkedRecord record;
    std::size_t i = 0;
    auto skipDropped = [&] {
      while (i < scan.entries.size() && !takeImport[i]) {
        block.progress.fetch_add(1);
        ++i;
      }
    };
    skipDropped();
    while (i < scan.entries.size()) {
      const CIndexObject& wanted = scan.entries[i].disc;
      if (!walk.Next(record) || record.position > static_cast<std::uint64_t>(wanted.RecordPos))
        return changed(walk.ReadFailed());
      if (record.position < static_cast<std::uint64_t>(wanted.RecordPos)) continue;
      if (record.texts.CddbId != wanted.CddbId || record.texts.InternalId != wanted.InternalId) return changed(false);
      block.progress.fetch_add(1);
      if (!rewrite.Put(record)) return finish(kImportFailed);
      ++imported;
      ++i;
      if (block.ShouldStop()) return cancel();
      skipDropped();
    }
  } else if (scan.type == ImportType::Database1) {
    CDisqueObject disc;
    for (std::size_t i = 0; i < scan.entries.size(); ++i) {
      block.progress.fetch_add(1);
      if (!takeImport[i]) continue;
      bytes->Seek(static_cast<std::uint64_t>(scan.entries[i].disc.RecordPos));
      // The source can no longer be read, or changed since the scan: nothing is imported.
      if (!ReadV1Record(*bytes, disc)) return changed(bytes->ReadError());
      if (!rewrite.Add(disc)) return finish(kImportFailed);
      ++imported;
      if (block.ShouldStop()) return cancel();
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
    bool failed = false, changedText = false, cancelled = false;
    auto onDisc = [&](CDisqueObject& found) {
      const std::uint32_t n = ordinal++;
      if (n >= byOrdinal.size() || byOrdinal[n] == nullptr) return true;
      const CIndexObject& wanted = byOrdinal[n]->disc;
      if (found.CddbId != wanted.CddbId || found.InternalId != wanted.InternalId) {
        changedText = true;  // the source changed since the scan
        return false;
      }
      block.progress.fetch_add(1);
      ApplyTextDefaults(found);
      if (scan.type == ImportType::DiscPlay) found.RepairTrackLengths();
      if (!rewrite.Add(found)) {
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
    if (failed) return finish(kImportFailed);
    if (cancelled) return cancel();
    // A read that failed ends the text like its end would: every disc of the scan must have come.
    if (changedText || bytes->ReadError() || !whole || ordinal < byOrdinal.size()) return changed(bytes->ReadError());
  }

  // 7. Complete the work file and put it in place.
  if (!rewrite.Commit()) return finish(kImportFailed);
  outcome.imported = imported;
  outcome.discs = db.Index().Count();
  return finish(kImportDone);
}

}  // namespace kv::db
