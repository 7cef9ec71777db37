#include "player/playback/read_disc.h"

#include "player/database/disc_identity.h"

namespace kv::playback {

void ReadDiscFromDevice(CdDevice& device, bool audioDisc, db::CDisqueObject& disc) {
  disc.Reset();
  if (!audioDisc) return;
  // A drive that gives no table leaves a disc without tracks (CddbId 0).
  const TableOfContents* toc = device.Toc();
  db::FillDiscFromToc(toc ? *toc : TableOfContents{}, disc);
}

}  // namespace kv::playback
