#include "player/playback/cd_device.h"

namespace kv::playback {

std::optional<int> CdDevice::TrackCount() {
  const DiscToc* toc = Toc();
  if (!toc) return std::nullopt;
  return toc->TrackCount();
}

std::optional<Msf> CdDevice::TrackStart(int track) {
  const DiscToc* toc = Toc();
  if (!toc) return std::nullopt;
  return toc->TrackStart(track);
}

std::optional<Msf> CdDevice::TrackLength(int track) {
  const DiscToc* toc = Toc();
  if (!toc) return std::nullopt;
  return toc->TrackLength(track);
}

std::optional<Msf> CdDevice::DiscLength() {
  const DiscToc* toc = Toc();
  if (!toc) return std::nullopt;
  return toc->DiscLength();
}

std::optional<std::string> CdDevice::MediaIdentity() {
  const DiscToc* toc = Toc();
  if (!toc) return std::nullopt;
  return MediaIdentityText(*toc);
}

}  // namespace kv::playback
