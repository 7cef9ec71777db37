#pragma once
// A disc image opened for play: its table of contents and the reader of its audio sectors.

#include <memory>

#include "player/playback/cd_types.h"
#include "player/playback/digital_transport.h"

namespace kv::playback {

struct DiscImage {
  TableOfContents toc;
  std::unique_ptr<SectorReader> reader;  // reads only inside toc's lead-out
};

}  // namespace kv::playback
