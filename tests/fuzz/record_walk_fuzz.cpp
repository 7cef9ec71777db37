// Walks the input (after its first two bytes) as a database file in small chunks (the first byte picks the chunk size, the
// second whether the next chunk is read ahead and how many are held) and holds every record the
// walk hands out to the full decoder's walk of the same bytes: same places, lengths, ids and
// texts, bytes in place that are the file's own, and the same place where both stop.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "player/database/database_file.h"
#include "player/database/record_walk.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    char name[] = "/tmp/kvcd-walk-fuzz-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    ::close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  if (size < 2) return 0;
  const std::size_t chunk = 1 + data[0] % 251;
  const bool readAhead = (data[1] & 1) != 0;
  const int buffers = (data[1] & 2) ? 2 : 1;
  const std::string_view file(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (file.empty()) return 0;
  {
    FILE* out = std::fopen(ScratchFile().c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) std::abort();
  }
  auto decoder = RecordReader::Open(ScratchFile());
  auto walked = RecordReader::Open(ScratchFile());
  if (!decoder || !walked) std::abort();
  // After the header when there is one, as the database's walks go.
  std::uint64_t at = HasDatabaseSignature(file) && file.size() >= kDatabaseHeaderSize ? kDatabaseHeaderSize : 0;
  RecordWalk walk(*walked, at, SystemIo(), RecordWalk::Options{chunk, buffers, readAhead, false});
  WalkedRecord record;
  CDisqueObject disc;
  while (walk.Next(record)) {
    if (record.position != at || !decoder->ReadAt(static_cast<std::int64_t>(at), disc)) std::abort();
    if (record.length != decoder->Position() - at) std::abort();
    if (record.texts.CddbId != disc.CddbId || record.texts.InternalId != disc.InternalId ||
        record.texts.Title != disc.Title || record.texts.Artist != disc.Artist ||
        record.texts.Category != disc.Category || record.texts.TrackCount != disc.TrackCount() ||
        record.texts.DiscLength != disc.DiscLength)
      std::abort();
    if (!record.bytes.empty() && record.bytes != file.substr(at, record.length)) std::abort();
    if (record.bytes.empty() && record.decoded == nullptr) std::abort();
    at += record.length;
  }
  if (walk.ReadFailed() || walk.End() != at) std::abort();
  // The walk stopped at the end or where the decoder stops too.
  if (at < file.size() && !walk.Damaged() && at <= static_cast<std::uint64_t>(INT32_MAX)) std::abort();
  if (walk.Damaged() && decoder->ReadAt(static_cast<std::int64_t>(at), disc) && at <= static_cast<std::uint64_t>(INT32_MAX))
    std::abort();
  return 0;
}
