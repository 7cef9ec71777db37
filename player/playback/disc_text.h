#pragma once
// Titles a disc carries itself (CD-TEXT, from a drive, a CUE sheet's TITLE/PERFORMER lines or its
// CDTEXTFILE), in the system's Windows-1252 text.

#include <string>
#include <string_view>
#include <vector>

namespace kv::playback {

struct DiscText {
  std::string artist;                     // the disc's PERFORMER
  std::string title;                      // the disc's TITLE
  std::vector<std::string> trackTitles;   // TITLE of tracks 1, 2, ... (empty where none)

  // The title of track `track` (1-based); empty when there is none.
  const std::string& TrackTitle(int track) const;
  bool Empty() const;
};

// Text as a sheet or a disc gives it to Windows-1252: valid UTF-8 is converted ('?' for what has
// no form there), anything else is taken as Windows-1252 bytes already; control characters go,
// and blanks at either end.
std::string DiscTextToAnsi(std::string_view bytes);

// ISO-8859-1 (CD-TEXT's own code) to Windows-1252: the same letters; the C1 controls go.
std::string Latin1ToAnsi(std::string_view bytes);

}  // namespace kv::playback
