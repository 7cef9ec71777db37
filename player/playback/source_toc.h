#pragma once
// The table of contents and the CD-TEXT of a disc image or a drive's disc, for tools that identify
// discs without playing them.

#include <optional>
#include <string>

#include "player/playback/cd_types.h"
#include "player/playback/disc_text.h"

namespace kv::playback {

struct SourceDisc {
  TableOfContents toc;
  std::optional<DiscText> text;  // the titles the disc carries (CD-TEXT), if any
};

// `source` is an image (CUE/BIN, cdrdao TOC, NRG) or a drive ("/dev/sr0"), opened once for both;
// nullopt with `error` when it cannot be opened or holds no disc.
std::optional<SourceDisc> ReadSourceDisc(const std::string& source, std::string& error);

// The table of contents alone.
std::optional<TableOfContents> ReadSourceToc(const std::string& source, std::string& error);

}  // namespace kv::playback
