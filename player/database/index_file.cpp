#include "player/database/index_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/database/archive.h"
#include "player/database/partial_file.h"

namespace kv::db {

namespace {

// The object tag of the first entry (class CIndexObject, schema 3, named) and of every further one
// (class index 1), as the archive writer gives them.
constexpr char kFirstTag[] = "\xFF\xFF\x03\x00\x0C\x00" "CIndexObject";
constexpr std::size_t kFirstTagSize = sizeof kFirstTag - 1;
constexpr char kNextTag[] = "\x01\x80";

}  // namespace

bool WriteIndex(const DiscIndex& index, ByteSink& sink) {
  const std::size_t n = index.Count();
  // The count (2 bytes, or FF FF and 4 bytes).
  const std::uint32_t count = static_cast<std::uint32_t>(n);
  char prefix[6];
  std::size_t prefixSize = 2;
  if (count < 0xFFFF) {
    prefix[0] = char(count);
    prefix[1] = char(count >> 8);
  } else {
    const char big[6] = {char(0xFF), char(0xFF), char(count), char(count >> 8), char(count >> 16), char(count >> 24)};
    std::memcpy(prefix, big, 6);
    prefixSize = 6;
  }
  if (!sink.Write(prefix, prefixSize)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const bool first = i == 0;
    const std::string_view saved = index.SavedForm(index.IdAt(i));
    if (!sink.Write(first ? kFirstTag : kNextTag, first ? kFirstTagSize : 2) || !sink.Write(saved.data(), saved.size()))
      return false;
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
    if (tag.kind != ArchiveReader::ObjectTag::NewObject) return false;  // the index never repeats or holds nulls
    if (!entry.Load(ar)) return false;
    index.Append(IndexEntryView{entry.CddbId, entry.InternalId, entry.RecordPos, entry.TrackCount, entry.DiscLength,
                                entry.Title, entry.Artist, entry.Category});
  }
  return true;
}

bool DecodeIndexImage(ByteArena bytes, DiscIndex& index) {
  index.Clear();
  const char* const base = bytes.data();  // stays where it is: nothing is appended below
  const std::size_t size = bytes.size();
  index.AdoptArena(std::move(bytes));
  auto general = [&] {
    // Another form of tags or texts: the archive decoder takes it, entry by entry.
    ByteArena back = index.TakeArena();
    MemorySource source(std::string_view(back.data(), back.size()));
    return DecodeIndex(source, index);
  };
  if (size < 2) return general();
  std::size_t at = 2;
  auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<std::uint8_t>(base[i])); };
  std::uint32_t n = byte(0) | byte(1) << 8;
  if (n == 0xFFFF) {
    if (size < 6) return general();
    n = byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24;
    at = 6;
  }
  if (std::uint64_t(n) * 2 > size - at || n >= ArchiveWriter::kIndexLimit - 1) return general();
  index.Reserve(std::min<std::size_t>(n, (size - at) / 25), 0);
  IndexEntryView entry;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t tagSize = i == 0 ? kFirstTagSize : 2;
    if (size - at < tagSize || std::memcmp(base + at, i == 0 ? kFirstTag : kNextTag, tagSize) != 0) return general();
    at += tagSize;
    const std::size_t length = ParseIndexEntry(std::string_view(base + at, size - at), entry);
    if (length == 0) return general();
    index.AppendSaved(at, length);
    at += length;
  }
  return true;
}

bool WriteIndexFile(const std::filesystem::path& path, const DiscIndex& index, FileIo& io, int* error) {
  PartialFile file(path, io, PartialFile::Mode::KeepExisting);
  const bool ok = file.Ok() && WriteIndex(index, file.Sink()) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}

IndexFileState ReadIndexFile(const std::filesystem::path& path, DiscIndex& index, FileIo& io) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IndexFileState::Missing;
  struct stat st {};
  ByteArena bytes;
  bool ok = ::fstat(fd, &st) == 0 && bytes.Resize(static_cast<std::size_t>(st.st_size));
  for (std::size_t at = 0; ok && at < bytes.size();) {
    const long got = io.ReadAt(fd, bytes.data() + at, bytes.size() - at, at);
    if (got <= 0) ok = false;  // an error, or a file cut while we read it
    else at += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (!ok || !DecodeIndexImage(std::move(bytes), index)) {
    index.Clear();
    return IndexFileState::Damaged;
  }
  return IndexFileState::Loaded;
}

}  // namespace kv::db
