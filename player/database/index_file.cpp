#include "player/database/index_file.h"

#include "player/database/archive.h"
#include "player/database/file_source.h"
#include "player/database/partial_file.h"

namespace kv::db {

std::string EncodeIndex(const DiscIndex& index) {
  StringSink sink;
  sink.bytes.reserve(index.Count() * 64 + 64);
  ArchiveWriter ar(sink);
  ar.WriteCount(static_cast<std::uint32_t>(index.Count()));
  CIndexObject entry;
  for (std::size_t i = 0; i < index.Count(); ++i) {
    const IndexEntryView v = index.ViewAt(i);
    entry.CddbId = v.CddbId;
    entry.InternalId = v.InternalId;
    entry.RecordPos = v.RecordPos;
    entry.TrackCount = v.TrackCount;
    entry.DiscLength = v.DiscLength;
    entry.Title.assign(v.Title);
    entry.Artist.assign(v.Artist);
    entry.Category.assign(v.Category);
    ar.WriteObject(entry);
  }
  return sink.bytes;
}

bool DecodeIndex(ByteSource& source, DiscIndex& index) {
  ArchiveReader ar(source);
  std::uint32_t n = 0;
  if (!ar.ReadCount(n, 2)) return false;
  // Every entry takes at least 2 + 12 + 3 + 8 bytes; a count beyond that is damage, not a size.
  const std::uint64_t entries = std::min<std::uint64_t>(n, source.Remaining() / 25);
  const std::uint64_t textBytes = source.Remaining() > entries * 25 ? source.Remaining() - entries * 25 : 0;
  index.Reserve(static_cast<std::size_t>(entries), static_cast<std::size_t>(textBytes));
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

bool WriteIndexFile(const std::filesystem::path& path, const DiscIndex& index, FileIo& io) {
  return WriteWholeFile(path, EncodeIndex(index), io);
}

IndexFileState ReadIndexFile(const std::filesystem::path& path, DiscIndex& index, FileIo& io) {
  auto source = FileSource::Open(path, 1 << 16, io);
  if (!source) return IndexFileState::Missing;
  if (!DecodeIndex(*source, index) || source->ReadError()) {
    index.Clear();
    return IndexFileState::Damaged;
  }
  return IndexFileState::Loaded;
}

}  // namespace kv::db
