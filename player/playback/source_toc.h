#pragma once
// The table of contents and the CD-TEXT of a disc image or a drive's disc, for tools that identify
// discs without playing them.

#include <optional>
#include <string>

#include "player/playback/cd_types.h"
#include "player/playback/disc_text.h"

namespace kv::playback {

// `source` is an image (CUE/BIN, cdrdao TOC, NRG) or a drive ("/dev/sr0"); nullopt with `error`
// when it cannot be opened or holds no disc.
std::optional<TableOfContents> ReadSourceToc(const std::string& source, std::string& error);

// The titles the disc in `source` carries (CD-TEXT); nullopt without any or when it does not open.
std::optional<DiscText> ReadSourceText(const std::string& source);

}  // namespace kv::playback
