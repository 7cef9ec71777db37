#include "player/playback/cdio_support.h"

#include <cdio/disc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "player/playback/cd_text_packs.h"

namespace kv::playback {
namespace {

void SilentLog(cdio_log_level_t, const char*) {}

}  // namespace

void QuietCdioLog() {
  static std::once_flag once;
  std::call_once(once, [] { cdio_log_set_handler(SilentLog); });
}

std::optional<TableOfContents> ReadCdioToc(CdIo_t* cdio) {
  if (!cdio) return std::nullopt;
  track_t first = cdio_get_first_track_num(cdio);
  track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return std::nullopt;
  TableOfContents toc;
  for (int t = first; t < first + count; ++t) {
    lsn_t lsn = cdio_get_track_lsn(cdio, static_cast<track_t>(t));
    if (lsn == CDIO_INVALID_LSN) return std::nullopt;
    toc.trackOffsets.push_back(static_cast<int>(lsn) + kLeadInFrames);
    toc.trackIsAudio.push_back(cdio_get_track_format(cdio, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO);
  }
  lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
  if (leadOut == CDIO_INVALID_LSN) return std::nullopt;
  toc.leadOut = static_cast<int>(leadOut) + kLeadInFrames;
  if (!toc.IsValid()) return std::nullopt;
  return toc;
}

std::optional<DiscText> ReadCdioDiscText(CdIo_t* cdio) {
  if (!cdio) return std::nullopt;
  std::unique_ptr<uint8_t, decltype(&std::free)> raw(cdio_get_cdtext_raw(cdio), &std::free);
  if (!raw) return std::nullopt;
  // The first two bytes give the length of what follows them.
  const size_t length = static_cast<size_t>(raw.get()[0] << 8 | raw.get()[1]) + 2;
  if (length > kMaxCdTextBytes) return std::nullopt;
  return DecodeCdTextPacks(std::string_view(reinterpret_cast<const char*>(raw.get()), length));
}

bool CdioSectorReader::ReadAudio(int lsn, int count, uint8_t* out) {
  if (lsn < 0 || count <= 0) return false;
  int readable = std::min(count, leadOutLsn_ - lsn);
  if (readable < count)
    std::memset(out + static_cast<size_t>(std::max(readable, 0)) * kBytesPerFrame, 0,
                static_cast<size_t>(count - std::max(readable, 0)) * kBytesPerFrame);
  if (readable <= 0) return true;
  return cdio_read_audio_sectors(cdio_, out, lsn, static_cast<uint32_t>(readable)) == DRIVER_OP_SUCCESS;
}

}  // namespace kv::playback
