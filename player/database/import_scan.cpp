/*
 * Detects the kind of an import file and lists its discs for a later merge. The type comes from
 * the header signatures first and only then from the .ini or .dpc extension. ScanImportFile runs
 * the matching scan, which fills ImportScan with one entry per usable disc and reports progress
 * through block. For database files each entry keeps its record position; text entries keep only
 * their ordinal. The 2.x scan also saves a settled file stamp, which lets the merge copy records
 * as stored. finish empties any list that did not complete and keeps the last occurrence of each
 * disc.
 */
#include "player/database/import_scan.h"

#include <cstring>
#include <sys/stat.h>
#include <algorithm>

#include "player/database/database_file.h"
#include "player/database/file_source.h"
#include "player/database/file_stamp.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_v1_reader.h"
#include "player/database/record_view.h"
#include "player/database/record_walk.h"
#include "player/database/scan.h"
#include "platform/datetime.h"

namespace kv::db {

// ImportType::None gives an empty name.
const char* ImportFormatName(ImportType type) {
  switch (type) {
    case ImportType::Database2: return "Corvane KV-CDPlayer 2.x";
    case ImportType::Database1: return "Corvane KV-CDPlayer 1.0";
    case ImportType::CdPlayerIni: return "Windows CD Player (compatible cdplayer.ini)";
    case ImportType::DiscPlay: return "Obvion DiscPlay 4.0";
    case ImportType::None: break;
  }
  return "";
}

// For one skipped ini section this reads "1 section of the file was skipped: its track count
// (numtracks) is missing or not between 1 and …". A count of zero gives an empty string, meaning
// no notice.
std::string ImportSkippedNotice(const ImportScan& scan) {
  const std::size_t n = scan.skippedForTrackCount;
  if (n == 0) return {};
  const bool ini = scan.type == ImportType::CdPlayerIni;
  const char* part = ini ? "section" : "disc";
  return std::to_string(n) + " " + part + (n == 1 ? "" : "s") + " of the file " + (n == 1 ? "was" : "were") +
         " skipped: " + (n == 1 ? "its" : "their") + " track count (" + (ini ? "numtracks" : "CT") +
         ") is missing or not between 1 and " + std::to_string(kMaxImportTracks) + ".";
}

namespace {

// The extension is taken after the last dot, so "a.b.INI" gives "ini". Only ASCII letters are
// lowered.
std::string LowerExtension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(fileName.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

// Only 2.x records have a category; the other formats pass false. The disc length is passed in,
// not taken from the disc.
CIndexObject EntryFrom(const CDisqueObject& disc, std::int32_t position, bool withCategory, std::int32_t discLength) {
  return CIndexObject(disc.CddbId, disc.InternalId, position, disc.Title, disc.Artist,
                      withCategory ? disc.Category : std::string(), disc.TrackCount(), discLength);
}

// The last occurrence of each disc stays (key: CddbId when non-zero, else InternalId), as the
// newest record of a disc does in the database.
void KeepLastOccurrences(std::vector<ImportEntry>& entries) {
  std::vector<RecordIds> ids;
  ids.reserve(entries.size());
  for (const ImportEntry& e : entries) ids.push_back({e.disc.CddbId, e.disc.InternalId});
  // keep is indexed like entries. When no flag is zero, the list is left untouched and the move
  // pass is skipped.
  const std::vector<std::uint8_t> keep = FindSurvivors(ids);
  if (std::find(keep.begin(), keep.end(), 0) == keep.end()) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!keep[i]) continue;
    // Not onto itself: a string moved onto itself comes out empty.
    if (kept != i) entries[kept] = std::move(entries[i]);
    ++kept;
  }
  // The survivors stay in their original relative order.
  entries.resize(kept);
}

ImportStatus ScanDatabase2(const std::filesystem::path& path, platform::WorkerBlock& block, ImportScan& out) {
  // A file that can't be opened gives kImportDone with no entries, not a failure. The other scans
  // do the same.
  auto reader = RecordReader::Open(path, 1 << 16);
  if (!reader) return kImportDone;
  block.total.store(static_cast<long long>(reader->FileSize()));
  FileStamp stamp;
  // The stamp is saved only when its size matches the reader's and it is settled. Otherwise
  // sourceStamp stays empty and the merge reads the records again.
  if (StampOf(reader->Descriptor(), stamp) && stamp.size == reader->FileSize() && StampIsSettled(stamp))
    out.sourceStamp = stamp;
  // Records of everyday size: from a few hundred bytes to a few thousand.
  out.entries.reserve(static_cast<std::size_t>(reader->FileSize() / 512));
  RecordWalk walk(*reader, kDatabaseHeaderSize, SystemIo());
  WalkedRecord record;
  std::uint32_t ordinal = 0;
  while (walk.Next(record)) {
    // Progress and cancel are checked on records 0, 64, 128 and so on. The count covers every
    // record, listed or not.
    if ((ordinal & 63) == 0) {
      block.progress.store(static_cast<long long>(record.position));
      if (block.ShouldStop()) return kImportCancelled;
    }
    const RecordTexts& t = record.texts;
    // A record with no id, or with an empty title or artist, is left out but still takes an
    // ordinal. asStored marks a record whose bytes the walk kept.
    if ((t.CddbId != 0 || t.InternalId != 0) && !t.Title.empty() && !t.Artist.empty())
      out.entries.push_back({CIndexObject(t.CddbId, t.InternalId, static_cast<std::int32_t>(record.position),
                                          std::string(t.Title), std::string(t.Artist), std::string(t.Category),
                                          t.TrackCount, t.DiscLength),
                             ordinal, static_cast<std::uint32_t>(record.length), !record.bytes.empty()});
    ++ordinal;
  }
  // A record that can't be read or decoded ends the list: the discs before it are importable.
  out.damaged = walk.Damaged() || walk.ReadFailed();
  block.progress.store(static_cast<long long>(walk.End()));
  return kImportDone;
}

ImportStatus ScanDatabase1(const std::filesystem::path& path, platform::WorkerBlock& block, ImportScan& out) {
  auto source = FileSource::Open(path, 1 << 16);
  if (!source) return kImportDone;
  block.total.store(static_cast<long long>(source->FileSize()));
  if (source->FileSize() < kDatabaseHeaderSize) return kImportDone;
  source->Seek(kDatabaseHeaderSize);
  CDisqueObject disc;
  std::uint32_t ordinal = 0;
  while (source->Remaining() > 0) {
    if (block.ShouldStop()) return kImportCancelled;
    const std::uint64_t position = source->Position();
    std::int32_t lastLength = 0;
    // RecordPos is an int32, so a record starting past INT32_MAX ends the scan as damaged.
    if (!ReadV1Record(*source, disc, &lastLength) || position > static_cast<std::uint64_t>(INT32_MAX)) {
      out.damaged = true;
      break;
    }
    // A 1.0 disc is listed only when it has a non-zero internal id; its CDDB id plays no part
    // here.
    if (disc.InternalId != 0 && !disc.Title.empty() && !disc.Artist.empty())
      out.entries.push_back({EntryFrom(disc, static_cast<std::int32_t>(position), false, lastLength), ordinal});
    ++ordinal;
    block.progress.store(static_cast<long long>(source->Position()));
  }
  return kImportDone;
}

ImportStatus ScanText(const std::filesystem::path& path, platform::WorkerBlock& block, ImportScan& out) {
  auto source = FileSource::Open(path, 1 << 16);
  if (!source) return kImportDone;
  block.total.store(static_cast<long long>(source->FileSize()));
  std::uint32_t ordinal = 0;
  auto onDisc = [&](CDisqueObject& disc) {
    // Text entries have position 0. The merge finds each one again by ordinal, as the n-th disc
    // the reader passes.
    out.entries.push_back({EntryFrom(disc, 0, false, 0), ordinal++});
    return true;
  };
  // Called by the reader between lines. It stores the byte position as progress before asking
  // whether to stop.
  auto stop = [&] {
    block.progress.store(static_cast<long long>(source->Position()));
    return block.ShouldStop();
  };
  TextImportSkips skips;
  const bool finished = out.type == ImportType::CdPlayerIni ? ReadIniDiscs(*source, onDisc, stop, &skips)
                                                            : ReadDpcDiscs(*source, onDisc, stop, &skips);
  out.skippedForTrackCount = skips.badTrackCount;
  block.progress.store(static_cast<long long>(source->Position()));
  // onDisc never refuses a disc here, so a false from the reader can only mean the scan was
  // cancelled.
  return finished ? kImportDone : kImportCancelled;
}

}  // namespace

// Signatures are tested before the extension, so a database file named .ini is still read as a
// database.
ImportType DetectImportType(std::string_view header, std::string_view fileName) {
  if (HasDatabaseSignature(header)) return ImportType::Database2;
  if (header.size() >= kV1SignatureLength && header.substr(0, kV1SignatureLength) == kV1Signature)
    return ImportType::Database1;
  const std::string ext = LowerExtension(fileName);
  if (ext == "ini") return ImportType::CdPlayerIni;
  if (ext == "dpc") return ImportType::DiscPlay;
  return ImportType::None;
}

ImportType DetectImportType(const std::filesystem::path& path) {
  auto source = FileSource::Open(path);
  if (!source) return ImportType::None;
  // A file shorter than the header size gives a shorter header view.
  char header[kDatabaseHeaderSize];
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(source->FileSize(), sizeof header));
  if (!source->Read(header, n)) return ImportType::None;
  return DetectImportType(std::string_view(header, n), path.filename().string());
}

std::string ImportFileDateText(const std::filesystem::path& path) {
  struct stat st {};
  // A modification time at or before the epoch gives no date text.
  if (::stat(path.c_str(), &st) != 0 || st.st_mtime <= 0) return {};
  return platform::FormatDateTime(platform::DosDateTimeFromTime(st.st_mtime));
}

ImportStatus ScanImportFile(const std::filesystem::path& path, platform::WorkerBlock& block, ImportScan& out) {
  // Resetting out first ensures no entries from an earlier scan remain.
  out = ImportScan{};
  auto finish = [&](ImportStatus status) {
    // A cancelled scan loses its partial list and skip count but keeps its type and damaged flag.
    if (status != kImportDone) {
      out.entries.clear();
      out.skippedForTrackCount = 0;
    }
    KeepLastOccurrences(out.entries);
    block.result.store(status);
    return status;
  };
  // A cancel before detection leaves the type as None.
  if (block.cancel.load()) return finish(kImportCancelled);
  out.type = DetectImportType(path);
  switch (out.type) {
    case ImportType::Database2: return finish(ScanDatabase2(path, block, out));
    case ImportType::Database1: return finish(ScanDatabase1(path, block, out));
    case ImportType::CdPlayerIni:
    case ImportType::DiscPlay: return finish(ScanText(path, block, out));
    case ImportType::None: break;
  }
  // A file of no known type gives kImportDone with an empty list.
  return finish(kImportDone);
}

}  // namespace kv::db
