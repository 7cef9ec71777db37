#pragma once
// A disc named on kvcd's command line: "toc:N,OFFSET1,...,OFFSETN,LEADOUT" (frames, lead-in
// included), a disc image or a drive.

#include <optional>
#include <string>

#include "player/database/disc_identity.h"
#include "player/playback/source_toc.h"

namespace kv::kvcd {

// The exit statuses follow one rule for every command: a word that names no source (no such file,
// not a device node) or a table text that does not parse is a bad argument (2); a source that exists
// but can't be read or holds no disc is a failure (1), told with the source's name.
bool NamesASource(const std::string& word);
// The disc's table of contents and, from an image or a drive (read once), the CD-TEXT it carries;
// nullopt with the exit status in `status` (after its message).
std::optional<playback::SourceDisc> DiscOfArgument(const std::string& word, int& status);

}  // namespace kv::kvcd
