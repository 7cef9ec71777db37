// Obvion DiscPlay 4.0 (.dpc) discs.

#include <algorithm>

#include "player/database/import_lines.h"
#include "player/database/import_numbers.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_types.h"
#include "player/database/text_util.h"

namespace kv::db {

namespace {

// The stop check runs once every 64 lines, not on every line.
constexpr int kStopPollLines = 64;

enum class Block { None, Album, Comments, Events, Media, Playlists, Tracks };

Block BlockNamed(std::string_view name) {
  static constexpr std::pair<const char*, Block> kBlocks[] = {
      {"Album", Block::Album},   {"Comments", Block::Comments},   {"Events", Block::Events},
      {"Media", Block::Media},   {"Playlists", Block::Playlists}, {"Tracks", Block::Tracks}};
  for (const auto& [text, block] : kBlocks)
    if (EqualsNoCase(name, text)) return block;
  return Block::None;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The disc being read; Start resets the same object for each new disc header.
struct DpcDisc {
  CDisqueObject disc;
  Block block = Block::None;
  std::int32_t trackCount = 0;  // the last "CT" value of the disc
  bool damaged = false;

  void Start(std::int32_t cddbId) {
    disc.Reset();
    disc.CddbId = cddbId;
    block = Block::None;
    trackCount = 0;
    damaged = false;
  }
  bool CountsAsDisc() const {
    // trackCount is the last CT value, not the sum of all CT values. A disc also needs a nonzero
    // id and no CT that overflowed the track limit.
    return disc.CddbId != 0 && trackCount >= 1 && trackCount <= kMaxImportTracks && !damaged;
  }
  // Ends the block: a disc goes to `onDisc`, a block with an id that is no disc is counted.
  bool Finish(const DiscHandler& onDisc, TextImportSkips* skips) {
    if (CountsAsDisc()) return onDisc(disc);
    // A block with id 0, such as the lines before the first header, is dropped without being
    // counted.
    if (disc.CddbId != 0 && skips) ++skips->badTrackCount;
    return true;
  }

  void TakeAlbum(const std::string& key, std::string_view value) {
    // Unknown keys are ignored, and a repeated key overwrites the earlier value.
    if (key == "IN") disc.InternalId = ParseHexId(value);
    else if (key == "AR") disc.Artist.assign(value);
    else if (key == "TL") disc.Title.assign(value);
    else if (key == "CO") disc.Copyright.assign(value);
    else if (key == "CA") disc.Category.assign(value);
    else if (key == "YR") disc.Year.assign(value);
    else if (key == "LN") disc.DiscLength = ParseDecimal(value);
  }

  void TakeTracks(const std::string& key, std::string_view value) {
    if (key == "CT") {
      const std::int32_t n = ParseDecimal(value);
      trackCount = n;
      if (n <= 0) return;  // nothing to add
      // Each CT appends n tracks. The check is written as a subtraction so that a huge n cannot
      // overflow the total.
      if (n > kMaxImportTracks - static_cast<std::int32_t>(disc.Tracks.size())) {
        damaged = true;
        return;
      }
      disc.Tracks.resize(disc.Tracks.size() + static_cast<std::size_t>(n));
      return;
    }
    if (key.size() < 3) return;
    const std::string kind = key.substr(0, 2);
    if (kind != "TT" && kind != "TM" && kind != "TL" && kind != "TO") return;
    // The number starts after the two-letter kind and one separator character: "TT[12]" becomes
    // "12]", then "12", which is track 12 at index 11.
    std::string number = key.substr(3);
    number.erase(std::remove(number.begin(), number.end(), ']'), number.end());
    const std::int32_t k = ParseDecimal(number);
    // Numbers outside the tracks added so far are dropped, so a track line placed before its CT is
    // lost.
    if (k < 1 || static_cast<std::size_t>(k) > disc.Tracks.size()) return;
    CTrackObject& t = disc.Tracks[static_cast<std::size_t>(k - 1)];
    if (kind == "TT") {
      t.Title.assign(value);
    } else if (kind == "TM") {
      t.ExtendedData.assign(value);
    } else if (kind == "TL") {
      // TL and TO values are frame counts; a negative count becomes 0:00.00.
      t.SetLength(Msf::FromFrames(ParseDecimal(value)));
    } else {
      t.SetStart(Msf::FromFrames(ParseDecimal(value)));
    }
  }

  void TakeLine(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    // Keys are upper-cased, so they match in any case, while values keep their case and only lose
    // surrounding blanks.
    const std::string key = UpperAscii(TrimBlanks(line.substr(0, eq)));
    const std::string_view value = TrimBlanks(line.substr(eq + 1));
    switch (block) {
      case Block::Album: TakeAlbum(key, value); break;
      case Block::Comments:
        if (key == "TX") disc.ExtendedData.assign(value);
        break;
      case Block::Tracks: TakeTracks(key, value); break;
      default: break;
    }
  }
};

}  // namespace

bool ReadDpcDiscs(ByteSource& source, const DiscHandler& onDisc, const StopCheck& stop, TextImportSkips* skips) {
  LineReader lines(source);
  DpcDisc current;
  std::string raw;
  bool tooLong = false;
  int sincePoll = 0;
  while (lines.Next(raw, tooLong)) {
    if (stop && ++sincePoll >= kStopPollLines) {
      sincePoll = 0;
      // Stopping returns false at once, and the disc in progress is never handed on.
      if (stop()) return false;
    }
    // Overlong lines are skipped whole.
    if (tooLong) continue;
    const std::string_view line = TrimBlanks(raw);
    if (line.empty()) continue;
    if (line.front() == '<') {
      // The previous disc is finished before the new header's id replaces it, and a false from
      // onDisc ends the read.
      if (!current.Finish(onDisc, skips)) return false;
      const std::size_t close = line.find('>');
      // The id is at most 8 hex characters taken after '<'. Without a '>', the id is 0, so the
      // block's lines are ignored until the next header.
      current.Start(close == std::string_view::npos ? 0 : ParseHexId(line.substr(1, std::min<std::size_t>(close - 1, 8))));
      continue;
    }
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // Unknown block names give Block::None, whose lines are ignored; a missing ']' takes the
      // rest of the line as the name.
      current.block = BlockNamed(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      continue;
    }
    // Lines are taken only inside a disc with a nonzero id.
    if (current.disc.CddbId != 0) current.TakeLine(line);
  }
  // The last disc has no following header, so it is finished here at the end of the input.
  return current.Finish(onDisc, skips);
}

}  // namespace kv::db
