/*
 * Answers the status items derived from the table of contents by forwarding each to the back-end's
 * Toc(); each answers nullopt when the drive has no table.
 */
#include "player/playback/cd_device.h"

namespace kv::playback {

std::optional<int> CdDevice::TrackCount() {
  // Fetched anew on each call, since the pointer lasts only until the next non-const call.
  const TableOfContents* toc = Toc();
  if (!toc) return std::nullopt;
  return toc->TrackCount();
}

std::optional<Msf> CdDevice::TrackStart(int track) {
  const TableOfContents* toc = Toc();
  if (!toc) return std::nullopt;
  return toc->TrackStart(track);
}

std::optional<Msf> CdDevice::TrackLength(int track) {
  const TableOfContents* toc = Toc();
  if (!toc) return std::nullopt;
  return toc->TrackLength(track);
}

std::optional<Msf> CdDevice::DiscLength() {
  const TableOfContents* toc = Toc();
  if (!toc) return std::nullopt;
  return toc->DiscLength();
}

}  // namespace kv::playback
