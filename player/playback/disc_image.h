#pragma once
// A disc image opened for play: its table of contents, the reader of its audio sectors and the
// titles it carries.

#include <memory>
#include <optional>

#include "player/playback/cd_types.h"
#include "player/playback/digital_transport.h"
#include "player/playback/disc_text.h"

namespace kv::playback {

struct DiscImage {
  TableOfContents toc;
  std::unique_ptr<SectorReader> reader;  // reads only inside toc's lead-out
  std::optional<DiscText> text;          // its CD-TEXT, when it has titles
};

}  // namespace kv::playback
