#pragma once
// A CUE sheet opened as a disc image: the sheet read, every file it names found (relative to the
// sheet's folder; a Windows path or a name in the other code page is tried too) and opened, the
// WAVE headers skipped, the disc laid out (cue_layout.h), and a reader that takes each sector from
// its file, MOTOROLA data byte-swapped, silence where the sheet puts it.

#include <optional>
#include <string>

#include "player/playback/disc_image.h"

namespace kv::playback {

// Sheets larger than this are no sheets.
inline constexpr std::size_t kMaxCueSheetBytes = 1 << 20;

// True when `path` ends in ".cue" (any case).
bool HasCueExtension(const std::string& path);
// True when `path` ends in ".cue" (any case) and holds a sheet that names a track (its files are
// not looked at).
bool IsCueSheet(const std::string& path);

// nullopt with `error` naming the sheet, the line or the file that is missing or unreadable.
std::optional<DiscImage> LoadCueImage(const std::string& path, std::string& error);

}  // namespace kv::playback
