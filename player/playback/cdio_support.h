#pragma once
// What the libcdio back-ends share: an owning handle, quiet logging, the table of contents and a
// sector reader that never reads past the lead-out (libcdio may report success there without
// filling the buffer).

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <memory>
#include <optional>

#include "player/playback/digital_transport.h"
#include "player/playback/disc_text.h"
#include "player/playback/cd_types.h"

namespace kv::playback {

struct CdioDeleter {
  void operator()(CdIo_t* p) const { cdio_destroy(p); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioDeleter>;

// libcdio logs warnings on stderr (a drive without a disc, an odd image); keep only errors away too:
// the player reports failures itself. Once per process.
void QuietCdioLog();

// The table of a disc or image; nullopt when it has no track or cannot be read.
std::optional<TableOfContents> ReadCdioToc(CdIo_t* cdio);

// The CD-TEXT of the disc in a drive, read into a buffer of our own and decoded by our own reader
// (not by libcdio's, whose 256-byte text buffer trusts the disc to end its texts); nullopt without
// titles.
std::optional<DiscText> ReadCdioDiscText(CdIo_t* cdio);

class CdioSectorReader final : public SectorReader {
 public:
  CdioSectorReader(CdIo_t* cdio, int leadOutLsn) : cdio_(cdio), leadOutLsn_(leadOutLsn) {}
  bool ReadAudio(int lsn, int count, uint8_t* out) override;

 private:
  CdIo_t* cdio_;
  int leadOutLsn_;
};

}  // namespace kv::playback
