/*
 * Saving, placing and loading of the index file. WalkImage recognises the regular form byte by
 * byte, so DecodeIndexImage can keep entries where they lie in the index's arena and
 * ReadIndexPositions can collect record positions without building an index. Any other form falls
 * back to DecodeIndex and the ArchiveReader. WriteIndex writes the count prefix, then either the
 * index's saved image in one piece or each entry's saved form behind its tag. WriteIndexFile
 * writes through PartialFile, PlaceWrittenIndex gives an unnamed written file its name by link and
 * rename, and ReadIndexFile combines ReadWhole with DecodeIndexImage.
 */
#include "player/database/index_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/database/archive.h"
#include "player/database/partial_file.h"
#include "platform/files.h"

namespace kv::db {

namespace {

// Walks the entries of a saved index in the form every writer gives (count, the tags of
// kFirstIndexTag and kNextIndexTag, texts in their shortest single-byte form), handing over each
// entry's place: Regular, or Other when the bytes take another form the archive allows (or none).
enum class ImageForm { Regular, Other };
// `start` and `end` receive the offset of the first tag and the offset just past the last entry;
// they are set only when the result is Regular. `onEntry` gets each entry's offset after its tag,
// its length and its parsed view.
template <typename OnEntry>
ImageForm WalkImage(std::string_view image, std::size_t& start, std::size_t& end, OnEntry onEntry) {
  const std::size_t size = image.size();
  auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<std::uint8_t>(image[i])); };
  if (size < 2) return ImageForm::Other;
  std::size_t at = 2;
  std::uint32_t n = byte(0) | byte(1) << 8;
  // FF FF escapes a 4-byte count. Example: FF FF 10 00 01 00 gives n = 0x00010010 = 65552, with
  // entries starting at offset 6.
  if (n == 0xFFFF) {
    if (size < 6) return ImageForm::Other;
    n = byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24;
    at = 6;
  }
  // The count is rejected when it cannot fit at two bytes an entry, or when it reaches the index
  // limit less one; such an image goes to the archive decoder instead.
  if (std::uint64_t(n) * 2 > size - at || n >= ArchiveWriter::kIndexLimit - 1) return ImageForm::Other;
  start = at;
  IndexEntryView entry;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::string_view tag = i == 0 ? kFirstIndexTag : kNextIndexTag;
    if (image.substr(at, tag.size()) != tag) return ImageForm::Other;
    at += tag.size();
    // A length of 0 means the entry did not parse in the regular form.
    const std::size_t length = ParseIndexEntry(image.substr(at), entry);
    if (length == 0) return ImageForm::Other;
    onEntry(at, length, entry);
    at += length;
  }
  end = at;
  return ImageForm::Regular;
}

}  // namespace

std::string IndexCountPrefix(std::size_t n) {
  // The count (2 bytes, or FF FF and 4 bytes).
  const std::uint32_t count = static_cast<std::uint32_t>(n);
  // 0xFFFF itself takes the long form because it is the escape. Example: 300 gives 2C 01.
  if (count < 0xFFFF) return std::string{char(count), char(count >> 8)};
  return std::string{char(0xFF), char(0xFF), char(count), char(count >> 8), char(count >> 16), char(count >> 24)};
}

bool WriteIndex(const DiscIndex& index, ByteSink& sink) {
  const std::size_t n = index.Count();
  const std::string prefix = IndexCountPrefix(n);
  if (!sink.Write(prefix.data(), prefix.size())) return false;
  const std::string_view image = index.SavedImage();
  // A saved image is written in one piece, directly after a freshly computed prefix, instead of
  // entry by entry.
  if (!image.empty()) return sink.Write(image.data(), image.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view tag = i == 0 ? kFirstIndexTag : kNextIndexTag;
    const std::string_view saved = index.SavedForm(index.IdAt(i));
    if (!sink.Write(tag.data(), tag.size()) || !sink.Write(saved.data(), saved.size())) return false;
  }
  return true;
}

std::string EncodeIndex(const DiscIndex& index) {
  StringSink sink;
  WriteIndex(index, sink);
  return std::move(sink.bytes);
}

bool DecodeIndex(ByteSource& source, DiscIndex& index) {
  ArchiveReader ar(source);
  std::uint32_t n = 0;
  if (!ar.ReadCount(n, 2)) return false;
  // Every entry takes at least 2 + 12 + 3 + 8 bytes; a count beyond that is damage, not a size.
  const std::uint64_t entries = std::min<std::uint64_t>(n, source.Remaining() / 25);
  index.Reserve(static_cast<std::size_t>(entries), static_cast<std::size_t>(source.Remaining()));
  CIndexObject entry;
  for (std::uint32_t i = 0; i < n; ++i) {
    ArchiveReader::ObjectTag tag;
    if (!ar.ReadObjectTag(CIndexObject::kClass, tag)) return false;
    // Back-references and null tags fail the whole decode.
    if (tag.kind != ArchiveReader::ObjectTag::NewObject) return false;  // the index never repeats or holds nulls
    if (!entry.Load(ar)) return false;
    // `entry` is reloaded on each pass, so the view handed to Append points into it only for this
    // call.
    index.Append(IndexEntryView{entry.CddbId, entry.InternalId, entry.RecordPos, entry.TrackCount, entry.DiscLength,
                                entry.Title, entry.Artist, entry.Category});
  }
  return true;
}

bool DecodeIndexImage(ByteArena bytes, DiscIndex& index) {
  index.Clear();
  const std::string_view image(bytes.data(), bytes.size());  // stays where it is: nothing is appended
  index.AdoptArena(std::move(bytes));
  std::size_t start = 0, end = 0;
  const ImageForm form = WalkImage(image, start, end, [&](std::size_t at, std::size_t length, const IndexEntryView&) {
    // Each entry is recorded as an offset and a length into the adopted arena; its texts are not
    // decoded.
    index.AppendSaved(at, length);
  });
  if (form == ImageForm::Regular) {
    // The span of the regular entries, from the first tag to the end of the last entry.
    index.MarkImage(start, end);
    return true;
  }
  // Another form of tags or texts: the archive decoder takes it, entry by entry.
  ByteArena back = index.TakeArena();
  MemorySource source(std::string_view(back.data(), back.size()));
  return DecodeIndex(source, index);
}

bool ReadIndexPositions(const std::filesystem::path& path, std::vector<std::int32_t>& positions, FileIo& io) {
  positions.clear();
  ByteArena bytes;
  if (!ReadWhole(path, bytes, io)) return false;
  std::size_t start = 0, end = 0;
  const ImageForm form = WalkImage(std::string_view(bytes.data(), bytes.size()), start, end,
                                   [&](std::size_t, std::size_t, const IndexEntryView& e) { positions.push_back(e.RecordPos); });
  if (form == ImageForm::Regular) return true;
  DiscIndex index;
  // Cleared again because the walk may have pushed positions before it met the other form.
  positions.clear();
  MemorySource source(std::string_view(bytes.data(), bytes.size()));
  if (!DecodeIndex(source, index)) return false;
  for (std::size_t i = 0; i < index.Count(); ++i) positions.push_back(index.ViewAt(i).RecordPos);
  return true;
}

bool WriteIndexFile(const std::filesystem::path& path, const DiscIndex& index, FileIo& io, int* error,
                    const std::filesystem::path& fixedTemp) {
  PartialFile file(path, io, PartialFile::Mode::KeepExisting, fixedTemp);
  const bool ok = file.Ok() && WriteIndex(index, file.Sink()) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}

bool PlaceWrittenIndex(int fd, const std::filesystem::path& path, const std::filesystem::path& temp, int* error) {
  auto fail = [&] {
    if (error) *error = errno;
    return false;
  };
  // The mode is given before the file gets any name.
  GiveModeForReplacing(fd, path, true);  // as a save keeps it
  ::unlink(temp.c_str());  // a name of the lock holder's: one a killed save left goes
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // Linking through /proc/self/fd gives the unnamed file a name; AT_SYMLINK_FOLLOW makes linkat
  // follow that link to the open file.
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) return fail();
  // The rename replaces the old index in one step.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // fail() reads errno before unlink can change it.
    const bool failed = fail();
    ::unlink(temp.c_str());
    return failed;
  }
  // Syncing the folder makes the rename itself durable.
  platform::SyncFolder(path.parent_path());
  return true;
}

bool ReadWhole(const std::filesystem::path& path, ByteArena& bytes, FileIo& io, FileStamp* stamp) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FileStamp read;
  // The size comes from the stamp of the open descriptor, so the buffer and the stamp describe the
  // same file.
  bool ok = StampOf(fd, read) && bytes.Resize(static_cast<std::size_t>(read.size));
  // The stamp is handed over even when the read later fails.
  if (stamp) *stamp = read;
  for (std::size_t at = 0; ok && at < bytes.size();) {
    // Reads at explicit offsets; a short read simply continues from where it stopped.
    const long got = io.ReadAt(fd, bytes.data() + at, bytes.size() - at, at);
    if (got <= 0) ok = false;  // an error, or a file cut while we read it
    else at += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return ok;
}

IndexFileState ReadIndexFile(const std::filesystem::path& path, DiscIndex& index, FileIo& io, FileStamp* stamp) {
  ByteArena bytes;
  if (stamp) *stamp = FileStamp{};
  // A missing file is told apart from a damaged one before any read.
  if (!std::filesystem::exists(path)) return IndexFileState::Missing;
  if (!ReadWhole(path, bytes, io, stamp) || !DecodeIndexImage(std::move(bytes), index)) {
    // Cleared so that a partial decode leaves no entries behind.
    index.Clear();
    return IndexFileState::Damaged;
  }
  return IndexFileState::Loaded;
}

}  // namespace kv::db
