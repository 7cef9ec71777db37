/*
 * Wraps libcdio for the CD back-ends. It silences libcdio's log once per process and turns its
 * track list into a TableOfContents with absolute addresses. It reads CD-TEXT with a raw READ TOC
 * command into its own buffer and hands it to DecodeCdTextPacks. It reads audio sectors, and any
 * part at or past the lead-out is returned as silence.
 */
#include "player/playback/cdio_support.h"

#include <cdio/mmc.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "player/playback/cd_text_packs.h"

namespace kv::playback {
namespace {

void SilentLog(cdio_log_level_t, const char*) {}

}  // namespace

void QuietCdioLog() {
  static std::once_flag once;
  // call_once installs the handler a single time, however many back-ends call this.
  std::call_once(once, [] { cdio_log_set_handler(SilentLog); });
}

std::optional<TableOfContents> ReadCdioToc(CdIo_t* cdio) {
  if (!cdio) return std::nullopt;
  track_t first = cdio_get_first_track_num(cdio);
  track_t count = cdio_get_num_tracks(cdio);
  // A failed read or a disc without tracks gives no table.
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return std::nullopt;
  TableOfContents toc;
  for (int t = first; t < first + count; ++t) {
    lsn_t lsn = cdio_get_track_lsn(cdio, static_cast<track_t>(t));
    if (lsn == CDIO_INVALID_LSN) return std::nullopt;
    // An LSN counts from the first sector after the lead-in, so adding 150 gives the absolute
    // frame; LSN 0 becomes 150, which is 0:02.00.
    toc.trackOffsets.push_back(static_cast<int>(lsn) + kLeadInFrames);
    toc.trackIsAudio.push_back(cdio_get_track_format(cdio, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO);
  }
  lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
  // Without the lead-out the last track has no end, so the whole table is refused.
  if (leadOut == CDIO_INVALID_LSN) return std::nullopt;
  toc.leadOut = static_cast<int>(leadOut) + kLeadInFrames;
  if (!toc.IsValid()) return std::nullopt;
  return toc;
}

std::optional<DiscText> ReadCdioDiscText(CdIo_t* cdio) {
  if (!cdio) return std::nullopt;
  // Into a buffer of our own, as large as CD-TEXT can be: the drive fills at most that much.
  std::vector<unsigned char> reply(kMaxCdTextBytes, 0);
  mmc_cdb_t cdb{};
  // READ TOC in CD-TEXT format, with the allocation length set to the full buffer.
  CDIO_MMC_SET_COMMAND(cdb.field, CDIO_MMC_GPCMD_READ_TOC);
  cdb.field[1] = CDIO_CDROM_MSF;
  cdb.field[2] = CDIO_MMC_READTOC_FMT_CDTEXT;
  CDIO_MMC_SET_READ_LENGTH16(cdb.field, reply.size());
  constexpr unsigned kTimeoutMs = 10000;  // a drive may take a while to gather the text
  if (mmc_run_cmd(cdio, kTimeoutMs, &cdb, SCSI_MMC_DATA_READ, static_cast<unsigned>(reply.size()), reply.data()) !=
      DRIVER_OP_SUCCESS)
    return std::nullopt;
  // The first two bytes give the length of what follows them; never more than the buffer.
  const size_t size = std::min<size_t>(reply.size(), static_cast<size_t>(reply[0] << 8 | reply[1]) + 2);
  return DecodeCdTextPacks(std::string_view(reinterpret_cast<const char*>(reply.data()), size));
}

bool CdioSectorReader::ReadAudio(int lsn, int count, uint8_t* out) {
  if (lsn < 0 || count <= 0) return false;
  // Sectors at or past leadOutLsn_ are zeroed rather than read. For example, with lead-out 1000,
  // lsn 998 and count 4, readable is 2 and the last two sectors are silence.
  int readable = std::min(count, leadOutLsn_ - lsn);
  if (readable < count)
    std::memset(out + static_cast<size_t>(std::max(readable, 0)) * kBytesPerFrame, 0,
                static_cast<size_t>(count - std::max(readable, 0)) * kBytesPerFrame);
  // A request lying entirely past the lead-out is all silence and counts as success.
  if (readable <= 0) return true;
  return cdio_read_audio_sectors(cdio_, out, lsn, static_cast<uint32_t>(readable)) == DRIVER_OP_SUCCESS;
}

}  // namespace kv::playback
