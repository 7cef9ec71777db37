// CDPLAYER.INI sections as discs.

#include <cctype>

#include "player/database/import_lines.h"
#include "player/database/import_numbers.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_types.h"
#include "player/database/text_util.h"

namespace kv::db {

namespace {

// The stop check runs only once per this many lines. Empty and too-long lines count toward it as
// well.
constexpr int kStopPollLines = 64;

// Holds the one section being read. A single object is reused for every section of the file: Start
// opens a section with the id from its header, TakeLine fills the disc from its key=value lines,
// and Finish passes the disc on or counts the section as skipped.
struct IniSection {
  CDisqueObject disc;
  std::int32_t numTracks = 0;  // the last "numtracks" value of the section
  // Set when a numtracks value would push the track list past kMaxImportTracks.
  bool damaged = false;

  void Start(std::int32_t id) {
    disc.Reset();
    disc.InternalId = id;
    numTracks = 0;
    damaged = false;
  }
  // The range test uses the last numtracks value, while the track list holds the sum of all of
  // them. For example, numtracks=3 followed by numtracks=2 gives five tracks and still counts as a
  // disc.
  bool CountsAsDisc() const {
    return disc.InternalId != 0 && numTracks >= 1 && numTracks <= kMaxImportTracks && !damaged;
  }
  // Ends the section: a disc goes to `onDisc`, a section with an id that is no disc is counted.
  bool Finish(const DiscHandler& onDisc, TextImportSkips* skips) {
    // A false from onDisc is returned so that the reader stops. A section with id 0 is neither
    // passed on nor counted.
    if (CountsAsDisc()) return onDisc(disc);
    if (disc.InternalId != 0 && skips) ++skips->badTrackCount;
    return true;
  }

  void TakeLine(std::string_view line) {
    const std::size_t eq = line.find('=');
    // Nothing is trimmed here; the key and value keep any blanks around the '='.
    if (eq == std::string_view::npos) return;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (EqualsNoCase(key, "artist")) {
      disc.Artist.assign(value);
    } else if (EqualsNoCase(key, "title")) {
      disc.Title.assign(value);
    } else if (EqualsNoCase(key, "numtracks")) {
      const std::int32_t n = ParseDecimal(value);
      numTracks = n;
      // A zero or negative count is still stored in numTracks, so the section is not a disc.
      if (n <= 0) return;  // nothing to add
      // The test is written as a subtraction so the sum of the tracks can never overflow int32.
      if (n > kMaxImportTracks - static_cast<std::int32_t>(disc.Tracks.size())) {
        damaged = true;
        return;
      }
      disc.Tracks.resize(disc.Tracks.size() + static_cast<std::size_t>(n));
    } else if (!key.empty() && std::isdigit(static_cast<unsigned char>(key.front()))) {
      const std::int32_t i = ParseDecimal(key);
      if (i >= 0 && static_cast<std::size_t>(i) < disc.Tracks.size()) disc.Tracks[i].Title.assign(value);
    }
  }
};

}  // namespace

// Returns false when stop asks for it or onDisc refuses a disc. Otherwise it reads to the end of
// the source and returns true.
bool ReadIniDiscs(ByteSource& source, const DiscHandler& onDisc, const StopCheck& stop, TextImportSkips* skips) {
  LineReader lines(source);
  IniSection section;
  std::string line;
  bool tooLong = false;
  int sincePoll = 0;
  while (lines.Next(line, tooLong)) {
    if (stop && ++sincePoll >= kStopPollLines) {
      sincePoll = 0;
      if (stop()) return false;
    }
    if (line.empty() || tooLong) continue;
    if (line.front() == '[') {
      if (!section.Finish(onDisc, skips)) return false;
      const std::size_t close = line.find(']');
      // For "[A1B2]" the text between the brackets parses as 0xA1B2. A header without ']' gets id
      // 0, so the section's lines are ignored.
      section.Start(close == std::string::npos ? 0 : ParseHexId(std::string_view(line).substr(1, close - 1)));
      continue;
    }
    if (section.disc.InternalId != 0) section.TakeLine(line);
  }
  // The last section ends with the data, not with another header.
  return section.Finish(onDisc, skips);
}

}  // namespace kv::db
