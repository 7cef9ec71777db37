#pragma once
// A CUE sheet read into its files, tracks and indexes, as rippers write them: FILE lines with
// quoted or unquoted names (several files, a track's INDEX 00 in one file and its INDEX 01 in the
// next), BINARY, MOTOROLA and WAVE data, PREGAP and POSTGAP silences, INDEX 00 pregaps in the data.
// TITLE and PERFORMER (CD-TEXT) are kept; keywords the player has no use for (REM, CATALOG, FLAGS,
// ISRC, ...) are passed over.
//
// The reader only reads text: where the files are and what they hold is the image's business
// (cue_image.h). Bounded: any text gives a sheet or an error, never more than 99 tracks or files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::playback {

enum class CueFileType {
  Binary,    // raw 16-bit little-endian PCM (or data sectors)
  Motorola,  // raw 16-bit big-endian PCM
  Wave,      // a RIFF/WAVE file of 16-bit stereo 44.1 kHz PCM
  Other,     // MP3, AIFF, ...: named, but the player cannot read it
};

struct CueFile {
  std::string name;      // as the sheet writes it (bytes, quotes removed)
  CueFileType type = CueFileType::Binary;
  std::string typeWord;  // the type as written ("BINARY", "MP3", ...)
};

struct CueIndex {
  int number = 0;  // 0 (the pregap in the data) or 1 and up
  int file = 0;    // into CueSheet::files: the FILE line in force where the INDEX stands
  int frame = 0;   // position within that file, in frames (sectors)
};

struct CueTrack {
  int number = 0;
  std::string mode;     // "AUDIO", "MODE1/2352", ...
  bool audio = false;
  int sectorSize = 0;   // bytes one sector of the track takes in its file
  int pregap = 0;       // PREGAP: frames of silence before INDEX 01, not in the file
  int postgap = 0;      // POSTGAP: frames of silence after the track, not in the file
  std::vector<CueIndex> indexes;  // ascending numbers; INDEX 01 always present
  std::string title;    // its TITLE line's text, as bytes

  const CueIndex& Index1() const;
};

struct CueSheet {
  std::vector<CueFile> files;
  std::vector<CueTrack> tracks;
  // CD-TEXT: the disc's TITLE and PERFORMER lines (bytes), the CDTEXTFILE named, and whether a
  // CD-TEXT line was malformed (no text, a quote that never closes, words after the closing
  // quote, a second TITLE for the same disc or track): then the sheet's texts count for nothing.
  std::string title;
  std::string performer;
  std::string cdTextFile;
  bool textMalformed = false;
};

// Reads a sheet; nullopt with `error` (naming the line) when it cannot describe a disc.
std::optional<CueSheet> ParseCueSheet(std::string_view text, std::string& error);

// "mm:ss:ff" in frames; nullopt when malformed (seconds below 60, frames below 75).
std::optional<int> ParseCueTime(std::string_view text);

}  // namespace kv::playback
