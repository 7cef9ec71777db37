#include "player/database/database.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <tuple>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/database/archive.h"
#include "player/database/damaged_tail.h"
#include "player/database/index_file.h"
#include "player/database/partial_file.h"
#include "player/database/scan.h"
#include "platform/files.h"

namespace kv::db {

namespace {
// Beyond this many records found after the index, the index is rebuilt in file order instead of
// taking them one by one at the front.
constexpr std::size_t kMaxTailReplay = 4096;

}  // namespace

Database::Database(std::filesystem::path folder, platform::Prompter* prompter)
    : folder_(std::move(folder)), prompter_(prompter) {}

bool Database::Open() {
  indexChanged_ = false;
  if (!CreateEmptyDatabase(DatabasePath())) return false;
  LoadIndex();
  if (damagedAt_ != 0) {
    WriterLock lock(DatabasePath());
    if (lock.Ok()) {
      SyncWithFile(lock.Descriptor());
    } else {
      TellBusy();
    }
  }
  return true;
}

void Database::LoadIndex() {
  if (!index_.Empty()) return;
  // What this program changed before is in the files now (or was lost with them).
  ownChanges_.clear();
  const IndexFileState state = ReadIndexFile(IndexPath(), index_, *io_, &savedIndex_);
  savedIndexKnown_ = true;
  auto reader = RecordReader::Open(DatabasePath(), FileSource::kBlockSize, *io_);
  if (!reader) {
    knownEnd_ = 0;
    return;
  }
  RememberFile(*reader);
  const std::uint64_t size = reader->FileSize();
  // Trust the saved index only when every position lies inside the file and the last indexed
  // record decodes; its end is where unindexed records would start.
  bool trusted = state == IndexFileState::Loaded;
  std::int64_t last = 0;
  std::size_t lastEntry = 0;
  for (std::size_t i = 0; trusted && i < index_.Count(); ++i) {
    const std::int32_t pos = index_.RecordPosOf(index_.IdAt(i));
    if (pos < static_cast<std::int32_t>(kDatabaseHeaderSize) || static_cast<std::uint64_t>(pos) >= size)
      trusted = false;
    if (pos > last) {
      last = pos;
      lastEntry = i;
    }
  }
  std::uint64_t from = kDatabaseHeaderSize;
  if (trusted && last != 0) {
    // The record there must be that entry's disc: an index left from before a pack or an import
    // may point at positions that decode but hold other discs.
    CDisqueObject disc;
    const IndexEntryView entry = index_.ViewAt(lastEntry);
    if (reader->ReadAt(last, disc) && disc.CddbId == entry.CddbId && disc.InternalId == entry.InternalId)
      from = reader->Position();
    else
      trusted = false;
  }
  if (!trusted || index_.Empty()) {
    // Nothing to keep: rebuild from the file as a pack would (file order, newest record of each
    // disc). A database that holds only its header keeps an empty index.
    const bool hadEntries = !index_.Empty() || state == IndexFileState::Damaged;
    index_.Clear();
    const ScanResult scan = ScanRecordsFrom(*reader, kDatabaseHeaderSize, index_);
    RemoveSuperseded(index_);
    knownEnd_ = scan.end;
    // After a read error the rest is indexed at the next write (nothing is cut for it).
    damagedAt_ = scan.damaged ? scan.end : 0;
    if (!index_.Empty() || hadEntries) indexChanged_ = true;
    return;
  }
  IndexTail(*reader, from);
}

void Database::IndexTail(RecordReader& reader, std::uint64_t from) {
  DiscIndex tail;
  const ScanResult scan = ScanRecordsFrom(reader, from, tail);
  knownEnd_ = scan.end;
  damagedAt_ = scan.damaged ? scan.end : 0;
  if (tail.Empty()) return;
  if (tail.Count() > kMaxTailReplay) {
    index_.Clear();
    ScanRecordsFrom(reader, kDatabaseHeaderSize, index_);
    RemoveSuperseded(index_);
    indexChanged_ = true;
    return;
  }
  // Replay the saves the index missed, oldest first, exactly as they were made.
  RemoveSuperseded(tail);
  for (std::size_t i = 0; i < tail.Count(); ++i) ApplyEntry(tail.ViewAt(i));
}

void Database::RememberFile(const RecordReader& reader) {
  struct stat st {};
  if (::fstat(reader.Descriptor(), &st) == 0) {
    knownDevice_ = st.st_dev;
    knownInode_ = st.st_ino;
  }
}

bool Database::CatchUp(int lockedFd) {
  struct stat st {};
  if (::fstat(lockedFd, &st) != 0) return WriteFailed("reading", errno);
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  if (st.st_ino != knownInode_ || st.st_dev != knownDevice_ || size < knownEnd_) {
    // Replaced (packed or imported by another program) since we read it: start again from its index.
    index_.Clear();
    damagedAt_ = 0;
    LoadIndex();
  } else if (size > knownEnd_) {
    // Another program appended: index its records. A tail that looked damaged is read again here
    // under the lock: it may have been a record still being written then, now complete.
    auto reader = RecordReader::Open(DatabasePath(), FileSource::kBlockSize, *io_);
    if (!reader) return WriteFailed("opening", errno);
    IndexTail(*reader, knownEnd_);
  }
  return true;
}

bool Database::SyncWithFile(int lockedFd) {
  if (!CatchUp(lockedFd)) return false;
  if (damagedAt_ != 0) CutDamagedTail(damagedAt_, lockedFd);
  return damagedAt_ == 0;
}

void Database::CutDamagedTail(std::uint64_t at, int lockedFd) {
  struct stat st {};
  if (::fstat(lockedFd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) <= at) {
    damagedAt_ = 0;
    return;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  // The damaged bytes go to the side file first; only then is the database cut.
  int error = 0;
  auto side = KeepDamagedTail(folder_, lockedFd, at, size, *io_, &error);
  if (!side) {
    lastFailure_ = IoFailureText("keeping the damaged end of", kDatabaseFileName, error);
    return;
  }
  if (::ftruncate(lockedFd, static_cast<off_t>(at)) != 0 || ::fsync(lockedFd) != 0) {
    lastFailure_ = IoFailureText("cutting the damaged end of", kDatabaseFileName, errno);
    return;
  }
  knownEnd_ = at;
  damagedAt_ = 0;
  if (prompter_) prompter_->Inform(0, DamagedTailNotice(size - at, *side));
}

void Database::TellBusy() {
  lastFailure_ = kDatabaseBusyCause;
  if (prompter_) prompter_->Error(0, kDatabaseBusyText);
}

bool Database::WriteFailed(const char* action, int error) {
  lastFailure_ = IoFailureText(action, kDatabaseFileName, error);
  return false;
}

bool Database::TellSaveFailed(const char* action, int error) {
  if (action) WriteFailed(action, error);
  if (lastFailure_.empty()) lastFailure_ = IoFailureText("writing", kDatabaseFileName, 0);
  if (prompter_) prompter_->Error(0, std::string(kSaveFailedText) + ": " + lastFailure_ + ".");
  return false;
}

bool Database::SaveIndex() {
  // The lock only: a database the user may not write still gets its index saved.
  WriterLock lock(DatabasePath(), lockWaitMs_, WriterLock::Access::LockOnly);
  if (lock.Ok()) return SaveIndexLocked(lock.Descriptor());
  if (lock.Busy()) {
    lastFailure_ = kDatabaseBusyCause;
    return false;
  }
  if (lock.OpenError() == ENOENT) return SaveIndexLocked(-1);
  return WriteFailed("opening", lock.OpenError());
}

bool Database::SaveIndexLocked(int lockedFd, int writtenIndex) {
  // Records another program appended first (not when the file was never opened here).
  const auto fileBefore = std::make_tuple(knownEnd_, knownInode_, knownDevice_);
  if (lockedFd >= 0 && knownEnd_ != 0 && !CatchUp(lockedFd)) return false;
  bool merged = false;
  if (savedIndexKnown_ && !(StampOf(IndexPath()) == savedIndex_)) {
    if (!MergeSavedIndex()) return false;
    merged = true;
  }
  // Records appended meanwhile, or an index read again for a file replaced meanwhile, changed it.
  const bool asWritten =
      writtenIndex >= 0 && !merged && std::make_tuple(knownEnd_, knownInode_, knownDevice_) == fileBefore;
  int error = 0;
  // Under the lock the temporary file's name is ours: one a killed save left is emptied and reused.
  // A written index that can't be put in place (no link to it here) is written again the usual way.
  if (!(asWritten && PlaceWrittenIndex(writtenIndex, IndexPath(), IndexTempPath(), &error)) &&
      !WriteIndexFile(IndexPath(), index_, *io_, &error, IndexTempPath())) {
    lastFailure_ = IoFailureText("writing", kIndexFileName, error);
    return false;
  }
  savedIndex_ = StampOf(IndexPath());
  savedIndexKnown_ = true;
  ownChanges_.clear();
  lastFailure_.clear();
  return true;
}

bool Database::MergeSavedIndex() {
  // Another program saved the index since this one read or wrote it: start from its copy (brought
  // up to date with the file) and apply this program's own changes to it.
  std::vector<OwnChange> mine = std::move(ownChanges_);
  index_.Clear();
  LoadIndex();
  indexChanged_ = true;
  ownChanges_ = std::move(mine);  // kept until a save succeeds
  if (ownChanges_.empty()) return true;
  auto reader = RecordReader::Open(DatabasePath(), FileSource::kBlockSize, *io_);
  if (!reader) {
    savedIndex_ = FileStamp{};  // merged again at the next save
    return WriteFailed("opening", errno);
  }
  for (const OwnChange& change : ownChanges_) Replay(change, *reader);
  return true;
}

bool Database::RecordCarries(RecordReader& reader, std::int32_t position, std::int32_t cddbId,
                             std::int32_t internalId) {
  if (position < static_cast<std::int32_t>(kDatabaseHeaderSize) || static_cast<std::uint64_t>(position) >= reader.FileSize())
    return false;
  RecordTexts texts;
  CDisqueObject scratch;
  return reader.TextsAt(position, texts, scratch) && texts.CddbId == cddbId && texts.InternalId == internalId;
}

void Database::Replay(const OwnChange& change, RecordReader& reader) {
  const DiscIndex::EntryId found = index_.FirstMatching(change.cddbId, change.internalId);
  if (change.deleted) {
    // Gone unless the disc was saved again since: then its entry names a live record of it.
    if (found == DiscIndex::kNoEntry) return;
    const IndexEntryView entry = index_.View(found);
    if (!RecordCarries(reader, entry.RecordPos, entry.CddbId, entry.InternalId)) index_.Remove(found);
    return;
  }
  // A record further on in the file is newer; one that no longer carries its ids was deleted.
  if (found != DiscIndex::kNoEntry && index_.RecordPosOf(found) >= change.recordPos) return;
  if (!RecordCarries(reader, change.recordPos, change.cddbId, change.internalId)) return;
  ApplyEntry(IndexEntryView{change.cddbId, change.internalId, change.recordPos, change.trackCount, change.discLength,
                            change.title, change.artist, change.category});
}

void Database::FreeIndex() { index_.Clear(); }

std::int32_t Database::FindByCddbId(std::int32_t cddbId) {
  cddbIdShared_ = false;
  firstMatchInternalId_ = 0;
  if (cddbId == 0) return 0;
  const DiscIndex::CddbMatch m = index_.FirstByCddbId(cddbId);
  if (m.first == DiscIndex::kNoEntry) return 0;
  cddbIdShared_ = m.count > 1;
  firstMatchInternalId_ = index_.InternalIdOf(m.first);
  return index_.RecordPosOf(m.first);
}

std::int32_t Database::FindByInternalId(std::int32_t internalId) const {
  const DiscIndex::EntryId e = index_.FirstByInternalId(internalId);
  return e == DiscIndex::kNoEntry ? 0 : index_.RecordPosOf(e);
}

std::int32_t Database::LocateRecord(std::int32_t cddbId, std::int32_t internalId) const {
  std::int32_t position = 0;
  bool shared = false;
  std::int32_t firstInternal = 0;
  if (cddbId != 0) {
    const DiscIndex::CddbMatch m = index_.FirstByCddbId(cddbId);
    if (m.first != DiscIndex::kNoEntry) {
      position = index_.RecordPosOf(m.first);
      shared = m.count > 1;
      firstInternal = index_.InternalIdOf(m.first);
    }
  }
  if (position == 0 || shared || (internalId != 0 && internalId != firstInternal))
    position = FindByInternalId(internalId);
  return position;
}

void Database::UpdateIndexEntry(std::int32_t cddbId, std::int32_t internalId, std::int32_t recordPos,
                                std::string_view title, std::string_view artist, std::string_view category,
                                std::int32_t trackCount, std::int32_t discLength) {
  ownChanges_.push_back(OwnChange{false, cddbId, internalId, recordPos, trackCount, discLength, std::string(title),
                                  std::string(artist), std::string(category)});
  ApplyEntry(IndexEntryView{cddbId, internalId, recordPos, trackCount, discLength, title, artist, category});
}

void Database::ApplyEntry(const IndexEntryView& entry) {
  const DiscIndex::EntryId old = index_.FirstMatching(entry.CddbId, entry.InternalId);
  if (old != DiscIndex::kNoEntry) index_.Remove(old);
  index_.InsertFront(entry);
  indexChanged_ = true;
}

bool Database::DeleteDisc(std::int32_t cddbId, std::int32_t internalId) {
  if (index_.FirstMatching(cddbId, internalId) == DiscIndex::kNoEntry) return false;
  WriterLock lock(DatabasePath(), lockWaitMs_);
  if (!lock.Ok()) {
    if (lock.Busy()) {
      // Nothing changes: the disc would come back with the next start anyway.
      TellBusy();
      return false;
    }
    // A database that can't be written keeps the disc; only a missing one has no record to mark.
    if (lock.OpenError() != ENOENT) return WriteFailed("opening", lock.OpenError());
  } else {
    SyncWithFile(lock.Descriptor());
  }
  const DiscIndex::EntryId id = index_.FirstMatching(cddbId, internalId);
  if (id == DiscIndex::kNoEntry) return false;
  // The disc is the entry's, whichever of its ids named it: its records are found by the entry's
  // own ids, as a rebuild would group them (by CDDB id when there is one, else by internal id).
  const IndexEntryView entry = index_.View(id);
  const std::int32_t discCddbId = entry.CddbId, discInternalId = entry.InternalId;
  const OwnChange change{true, discCddbId, discInternalId, 0, 0, 0, {}, {}, {}};
  if (!lock.Ok()) {  // no database file: no record to mark
    indexChanged_ = true;
    index_.Remove(id);
    ownChanges_.push_back(change);
    return true;
  }
  // Every live record of the disc is marked dead, not only the indexed one: an older record it
  // superseded would otherwise be indexed again by the next rebuild or tail scan.
  std::vector<std::uint64_t> idsAt;
  if (auto reader = RecordReader::Open(DatabasePath(), 1 << 16, *io_)) {
    CDisqueObject scratch;
    RecordTexts texts;
    std::uint64_t at = kDatabaseHeaderSize;
    while (at < reader->FileSize() && at <= static_cast<std::uint64_t>(INT32_MAX)) {
      if (!reader->TextsAt(static_cast<std::int64_t>(at), texts, scratch)) {
        if (reader->ReadFailed()) return WriteFailed("reading", EIO);
        break;  // a damaged tail: nothing after it is ever indexed
      }
      const bool ofDisc = (discCddbId != 0 && texts.CddbId == discCddbId) ||
                          (texts.CddbId == 0 && discInternalId != 0 && texts.InternalId == discInternalId);
      if (ofDisc) {
        auto offset = IdsOffset(static_cast<std::int32_t>(at));
        if (!offset) return WriteFailed("reading", EIO);
        idsAt.push_back(*offset);
      }
      at = reader->Position();
    }
  } else {
    return WriteFailed("opening", errno);
  }
  // Only the two ids change. They are zeroed in place rather than by encoding the record again,
  // so a record stored in another form (wide texts, repeat references) keeps its exact length.
  // Oldest first: should a write fail, the newest record, and so the disc, is still there as the
  // index says (the older records it superseded don't count).
  static const char kZeros[8] = {};
  for (const std::uint64_t offset : idsAt) {
    auto writer = io_->WriterAt(lock.Descriptor(), offset);
    if (!writer->Write(kZeros, sizeof kZeros)) return WriteFailed("writing", writer->Error());
  }
  indexChanged_ = true;
  index_.Remove(id);
  ownChanges_.push_back(change);
  // The index is saved at once, under the same lock: a saved index never names a disc deleted
  // after it was written, whichever program saves next and whether or not this one lives on.
  if (!SaveIndexLocked(lock.Descriptor())) {
    // The old file would bring the disc back (to a dead record).
    DropStaleIndex();
    return true;
  }
  return true;
}

void Database::AdoptReplacedFile(std::uint64_t end) {
  knownEnd_ = end;
  damagedAt_ = 0;
  ownChanges_.clear();
  savedIndexKnown_ = false;
  if (auto reader = RecordReader::Open(DatabasePath(), FileSource::kBlockSize, *io_)) RememberFile(*reader);
}

void Database::DropStaleIndex() {
  std::error_code ignored;
  std::filesystem::remove(IndexPath(), ignored);
  savedIndex_ = StampOf(IndexPath());
  savedIndexKnown_ = true;
  indexChanged_ = true;
}

std::optional<std::uint64_t> Database::IdsOffset(std::int32_t position) const {
  auto source = FileSource::Open(DatabasePath(), FileSource::kBlockSize, *io_);
  if (!source) return std::nullopt;
  source->Seek(static_cast<std::uint64_t>(position));
  ArchiveReader ar(*source);
  std::string text;
  std::int32_t value;
  for (int i = 0; i < 6; ++i)
    if (!ar.ReadText(text)) return std::nullopt;
  if (!ar.ReadInt32(value) || !ar.ReadInt32(value)) return std::nullopt;  // Revision, DiscLength
  return source->Position();  // InternalId, then CddbId
}

bool Database::ReadStored(RecordReader& reader, std::int32_t position, CDisqueObject& into) const {
  return reader.ReadAt(position, into);
}

bool Database::LoadFromDatabase(CDisqueObject& disc) { return LoadWith(nullptr, disc); }

bool Database::LoadWith(RecordReader* shared, CDisqueObject& disc) {
  std::int32_t position = FindByCddbId(disc.CddbId);
  if (position == 0 || cddbIdShared_ || (disc.InternalId != 0 && disc.InternalId != firstMatchInternalId_))
    position = FindByInternalId(disc.InternalId);
  if (position == 0) return false;
  std::unique_ptr<RecordReader> own;
  RecordReader* reader = shared;
  if (!reader) {
    own = RecordReader::Open(DatabasePath(), FileSource::kBlockSize, *io_);
    if (!own) return false;
    reader = own.get();
  }
  CDisqueObject stored;
  if (!ReadStored(*reader, position, stored)) return false;
  own.reset();
  if (disc.TrackCount() >= 1 && stored.IsIncomplete()) {
    // An older, partial record (an imported title list): take its titles, keep our timing, and
    // store the complete disc so it replaces the partial one.
    if (disc.MergeStoredTitles(stored)) SaveToDatabase(disc);
  } else {
    disc.Reset();
    disc.CopyFrom(stored);
  }
  disc.RepairTrackLengths();
  return true;
}

bool Database::SaveToDatabase(CDisqueObject& disc) {
  if (disc.CddbId == 0 && disc.InternalId == 0) return false;
  {
    WriterLock lock(DatabasePath(), lockWaitMs_);
    if (!lock.Ok()) {
      if (lock.Busy()) {
        TellBusy();
        return false;
      }
      // A missing file is made at the next start; one that can't be written is told.
      if (lock.OpenError() == ENOENT) return WriteFailed("opening", ENOENT);
      return TellSaveFailed("opening", lock.OpenError());
    }
    if (!SyncWithFile(lock.Descriptor())) return TellSaveFailed();
    struct stat st {};
    if (::fstat(lock.Descriptor(), &st) != 0) return TellSaveFailed("reading", errno);
    // Positions are 32-bit in the index.
    if (st.st_size > INT32_MAX) {
      lastFailure_ = std::string(kDatabaseFileName) + " has reached its size limit of 2 GB";
      return TellSaveFailed();
    }
    if (st.st_size < static_cast<off_t>(kDatabaseHeaderSize)) {
      lastFailure_ = std::string(kDatabaseFileName) + " is damaged: it is shorter than its header";
      return TellSaveFailed();
    }
    const std::string bytes = EncodeDiscRecord(disc);
    auto writer = io_->WriterAt(lock.Descriptor(), static_cast<std::uint64_t>(st.st_size));
    if (!writer->Write(bytes.data(), bytes.size())) {
      // Leave no half record behind.
      if (::ftruncate(lock.Descriptor(), st.st_size) != 0) damagedAt_ = static_cast<std::uint64_t>(st.st_size);
      return TellSaveFailed("writing", writer->Error());
    }
    knownEnd_ = static_cast<std::uint64_t>(st.st_size) + bytes.size();
    UpdateIndexEntry(disc.CddbId, disc.InternalId, static_cast<std::int32_t>(st.st_size), disc.Title, disc.Artist,
                     disc.Category, disc.TrackCount(), disc.DiscLength);
    lastFailure_.clear();
  }
  const int count = appendCount_->Get() + 1;
  appendCount_->Set(count);
  disc.Modified = 0;
  if (count >= kAutoPackAppends && packRequester_) packRequester_->RequestPack();
  return true;
}

}  // namespace kv::db
