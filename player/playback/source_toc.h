#pragma once
// The table of contents of a disc image or a drive's disc, for tools that identify discs without
// playing them.

#include <optional>
#include <string>

#include "player/playback/disc_toc.h"

namespace kv::playback {

// `source` is an image (CUE/BIN, cdrdao TOC, NRG) or a drive ("/dev/sr0"); nullopt with `error`
// when it cannot be opened or holds no disc.
std::optional<DiscToc> ReadSourceToc(const std::string& source, std::string& error);

}  // namespace kv::playback
