#pragma once
// Where a CUE sheet's tracks lie on the disc and where each sector's bytes come from: the files
// follow each other from logical sector 0, a PREGAP or POSTGAP puts silence (in no file) before a
// track's INDEX 01 or after the track, and a track starts at its INDEX 01.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/playback/cd_types.h"
#include "player/playback/cue_sheet.h"

namespace kv::playback {

// A run of sectors that come from one place.
struct CueSegment {
  std::int64_t startLsn = 0;
  std::int64_t frames = 0;
  int file = -1;                 // into CueSheet::files; -1 for silence
  std::int64_t byteOffset = 0;   // of the first sector within the file's sound
  bool audio = false;            // false: silence, or a data track's sectors (never played)
};

struct CueLayout {
  TableOfContents toc;
  std::vector<CueSegment> segments;  // ascending, without gaps, up to the lead-out
};

// `soundBytes` holds, per file of the sheet, the bytes of sectors it holds (a WAVE file's data
// chunk; a raw file's size). A last sector cut short counts whole (its end plays as silence).
// nullopt with `error` when the sheet's times do not fit its files or give no sound table.
std::optional<CueLayout> LayOutCueSheet(const CueSheet& sheet, const std::vector<std::int64_t>& soundBytes,
                                        std::string& error);

}  // namespace kv::playback
