/*
 * Parses CUE sheet text into a CueSheet, line by line. Reader::Read splits the text on newlines,
 * trims each line and passes the upper-cased first word to File, Track, Index, Gap or the CD-TEXT
 * handling; any other keyword is ignored. Across lines the Reader keeps the sheet being built, the
 * line number for errors, and the file and frame of the last INDEX so that times ascend within a
 * file. A track is checked for its INDEX 01 when the next TRACK begins and once more at the end of
 * the text. The first failure stops reading.
 */
#include "player/playback/cue_sheet.h"

#include <charconv>

namespace kv::playback {
namespace {

// Track numbers are parsed against kMaxTracks, and FILE lines are capped at kMaxFiles.
constexpr int kMaxTracks = 99;
constexpr int kMaxFiles = 99;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Also strips '\r', so CRLF line endings and stray carriage returns never reach a keyword or a
// name.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// ASCII only: bytes outside a-z, including those of non-ASCII names, pass through unchanged.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Takes the first word (or quoted text) off `rest`; nullopt when an opening quote never closes.
std::optional<std::string_view> TakeWord(std::string_view& rest) {
  // Empty input gives an empty view, not nullopt; callers treat an empty word as missing. For `"My
  // Disc.bin" BINARY` the word is `My Disc.bin` and `rest` keeps ` BINARY`.
  rest = Trim(rest);
  if (rest.empty()) return std::string_view{};
  if (rest.front() == '"') {
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view word = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    return word;
  }
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// The whole text must be consumed: "05" gives 5, while "5x", "+5" and an out-of-range value fail.
// A "-1" that from_chars accepts is rejected by the value < 0 test.
std::optional<int> ParseNumber(std::string_view text, int max) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
    return std::nullopt;
  return value;
}

// Only AUDIO is an audio mode; sectorSize is the number of bytes a sector of that mode takes in
// its file.
struct TrackMode {
  const char* name;
  bool audio;
  int sectorSize;
};
constexpr TrackMode kModes[] = {{"AUDIO", true, 2352},       {"CDG", false, 2448},        {"MODE1/2048", false, 2048},
                                {"MODE1/2352", false, 2352}, {"MODE2/2048", false, 2048}, {"MODE2/2324", false, 2324},
                                {"MODE2/2336", false, 2336}, {"MODE2/2352", false, 2352}, {"CDI/2336", false, 2336},
                                {"CDI/2352", false, 2352}};

// The CD-TEXT keywords of a sheet.
constexpr const char* kTextKeywords[] = {"TITLE",    "PERFORMER", "SONGWRITER", "COMPOSER",  "ARRANGER", "MESSAGE",
                                         "DISC_ID",  "GENRE",     "TOC_INFO1",  "TOC_INFO2", "UPC_EAN",  "SIZE_INFO"};

CueFileType FileTypeOf(const std::string& word) {
  // A missing type word counts as BINARY, and an unknown word becomes Other rather than an error.
  if (word.empty() || word == "BINARY") return CueFileType::Binary;
  if (word == "MOTOROLA") return CueFileType::Motorola;
  if (word == "WAVE") return CueFileType::Wave;
  return CueFileType::Other;
}

class Reader {
 public:
  std::optional<CueSheet> Read(std::string_view text, std::string& error) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
    while (!text.empty()) {
      const size_t eol = text.find('\n');
      std::string_view line = text.substr(0, eol);
      // When no newline is left, the whole remainder is this line. A final newline ends the loop
      // without counting an extra empty line.
      text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
      ++lineNumber_;
      if (!Line(Trim(line))) {
        error = "line " + std::to_string(lineNumber_) + ": " + problem_;
        return std::nullopt;
      }
    }
    // Checked before CloseTrack, which reads tracks.back().
    if (sheet_.tracks.empty()) {
      error = "the sheet names no track";
      return std::nullopt;
    }
    // The last track has no following TRACK line to close it, so it is closed here; this error
    // carries no line number.
    if (!CloseTrack()) {
      error = problem_;
      return std::nullopt;
    }
    return std::move(sheet_);
  }

 private:
  bool Fail(std::string text) {
    problem_ = std::move(text);
    return false;
  }

  bool Line(std::string_view line) {
    std::string_view rest = line;
    const auto keywordWord = TakeWord(rest);
    // A blank line, or one that starts with an unclosed quote, is passed over.
    if (!keywordWord || keywordWord->empty()) return true;
    const std::string keyword = Upper(*keywordWord);
    if (keyword == "FILE") return File(rest);
    if (keyword == "TRACK") return Track(rest);
    if (keyword == "INDEX") return Index(rest);
    if (keyword == "PREGAP" || keyword == "POSTGAP") return Gap(keyword, rest);
    if (keyword == "CDTEXTFILE") {
      const auto name = Text(rest);
      if (name) sheet_.cdTextFile = std::string(*name);
      return true;
    }
    // Text runs for every CD-TEXT keyword, so a malformed value anywhere voids the texts. Only the
    // disc or current track's TITLE and the disc's PERFORMER are stored. Once textMalformed is
    // set, nothing more is stored.
    for (const char* text : kTextKeywords) {
      if (keyword != text) continue;
      const auto value = Text(rest);
      if (!value) return true;
      std::string* target = nullptr;
      if (keyword == "TITLE") target = sheet_.tracks.empty() ? &sheet_.title : &sheet_.tracks.back().title;
      if (keyword == "PERFORMER" && sheet_.tracks.empty()) target = &sheet_.performer;
      if (target && !target->empty()) sheet_.textMalformed = true;  // said twice
      if (target && !sheet_.textMalformed) *target = std::string(*value);
      return true;
    }
    return true;  // REM, CATALOG, FLAGS, ISRC: nothing the player needs
  }

  // The text of a CD-TEXT line: one quoted text, or the words as they stand. A malformed one marks
  // the sheet's texts void and gives nothing; the disc itself still reads.
  std::optional<std::string_view> Text(std::string_view rest) {
    rest = Trim(rest);
    std::optional<std::string_view> value;
    // With a leading quote, only the quoted text is taken. Otherwise the rest of the line, blanks
    // included, is the value.
    if (!rest.empty() && rest.front() == '"') {
      value = TakeWord(rest);
      if (value && !Trim(rest).empty()) value.reset();  // words after the closing quote
    } else if (!rest.empty()) {
      value = rest;
    }
    // An empty value, such as `""`, counts as malformed too.
    if (!value || value->empty()) {
      sheet_.textMalformed = true;
      return std::nullopt;
    }
    return value;
  }

  bool File(std::string_view rest) {
    rest = Trim(rest);
    CueFile file;
    if (!rest.empty() && rest.front() == '"') {
      const auto name = TakeWord(rest);
      if (!name) return Fail("FILE name without its closing quote");
      file.name = std::string(*name);
      const auto type = TakeWord(rest);
      // A missing type yields an empty word, which FileTypeOf treats as BINARY.
      file.typeWord = Upper(type.value_or(std::string_view{}));
    } else {
      // Unquoted: the type is the last word, the name everything before it (blanks included).
      size_t lastBlank = rest.size();
      while (lastBlank > 0 && !IsBlank(rest[lastBlank - 1])) --lastBlank;
      // No blank at all: the whole text is the name, and the type defaults. For `My Disc.wav WAVE`
      // the name is `My Disc.wav` and the type is `WAVE`.
      if (lastBlank == 0) {
        file.name = std::string(rest);
      } else {
        file.name = std::string(Trim(rest.substr(0, lastBlank)));
        file.typeWord = Upper(rest.substr(lastBlank));
      }
    }
    if (file.name.empty()) return Fail("FILE without a name");
    // The cap is checked after the name, so the 100th FILE line fails.
    if (static_cast<int>(sheet_.files.size()) >= kMaxFiles) return Fail("more than 99 FILE lines");
    file.type = FileTypeOf(file.typeWord);
    sheet_.files.push_back(std::move(file));
    return true;
  }

  bool Track(std::string_view rest) {
    if (sheet_.files.empty()) return Fail("TRACK before any FILE");
    // The previous track is closed first, so its missing INDEX 01 is reported at this TRACK's
    // line.
    if (!sheet_.tracks.empty() && !CloseTrack()) return false;
    const auto numberWord = TakeWord(rest);
    const auto modeWord = TakeWord(rest);
    const auto number = numberWord ? ParseNumber(*numberWord, kMaxTracks) : std::nullopt;
    // Together with the ascending rule, this keeps a sheet to at most 99 tracks.
    if (!number || *number < 1) return Fail("TRACK needs a number from 1 to 99");
    if (!sheet_.tracks.empty() && *number <= sheet_.tracks.back().number) return Fail("track numbers must ascend");
    CueTrack track;
    track.number = *number;
    // A missing mode becomes an empty string, which matches no entry and fails as an unknown mode.
    track.mode = Upper(modeWord.value_or(std::string_view{}));
    bool known = false;
    // Mode names are distinct, so at most one entry matches.
    for (const TrackMode& m : kModes) {
      if (track.mode == m.name) {
        track.audio = m.audio;
        track.sectorSize = m.sectorSize;
        known = true;
      }
    }
    if (!known) return Fail("unknown track mode '" + track.mode + "'");
    sheet_.tracks.push_back(std::move(track));
    return true;
  }

  bool Index(std::string_view rest) {
    if (sheet_.tracks.empty()) return Fail("INDEX before any TRACK");
    const auto numberWord = TakeWord(rest);
    const auto timeWord = TakeWord(rest);
    const auto number = numberWord ? ParseNumber(*numberWord, 99) : std::nullopt;
    const auto frame = timeWord ? ParseCueTime(*timeWord) : std::nullopt;
    if (!number || !frame) return Fail("INDEX needs a number and a time mm:ss:ff");
    CueIndex index;
    index.number = *number;
    // The FILE in force may follow the TRACK line, so a track's INDEX 00 and INDEX 01 can lie in
    // different files.
    index.file = static_cast<int>(sheet_.files.size()) - 1;
    index.frame = *frame;
    CueTrack& track = sheet_.tracks.back();
    if (!track.indexes.empty() && index.number <= track.indexes.back().number) return Fail("index numbers must ascend");
    // Together with CloseTrack, a track whose only index is 00 is rejected.
    if (track.indexes.empty() && index.number > 1) return Fail("a track's first index is 00 or 01");
    // These fields span tracks, so times must ascend over every INDEX in one file, not only within
    // a track. Equal times pass, and a new file starts afresh.
    if (index.file == lastIndexFile_ && index.frame < lastIndexFrame_)
      return Fail("INDEX times must ascend within a file");
    lastIndexFile_ = index.file;
    lastIndexFrame_ = index.frame;
    track.indexes.push_back(index);
    return true;
  }

  bool Gap(const std::string& keyword, std::string_view rest) {
    if (sheet_.tracks.empty()) return Fail(keyword + " before any TRACK");
    const auto timeWord = TakeWord(rest);
    const auto frames = timeWord ? ParseCueTime(*timeWord) : std::nullopt;
    if (!frames) return Fail(keyword + " needs a time mm:ss:ff");
    (keyword == "PREGAP" ? sheet_.tracks.back().pregap : sheet_.tracks.back().postgap) = *frames;
    return true;
  }

  // A track is whole once it has its INDEX 01.
  bool CloseTrack() {
    // Callers call this only when at least one track exists.
    const CueTrack& track = sheet_.tracks.back();
    for (const CueIndex& index : track.indexes)
      if (index.number == 1) return true;
    return Fail("track " + std::to_string(track.number) + " has no INDEX 01");
  }

  CueSheet sheet_;
  int lineNumber_ = 0;
  int lastIndexFile_ = -1;
  int lastIndexFrame_ = 0;
  std::string problem_;
};

}  // namespace

const CueIndex& CueTrack::Index1() const {
  for (const CueIndex& index : indexes)
    if (index.number == 1) return index;
  return indexes.front();  // a parsed sheet always has one
}

// Two colons are needed. A third, as in "1:2:3:4", makes the frames part "3:4", which fails.
std::optional<int> ParseCueTime(std::string_view text) {
  const size_t first = text.find(':');
  const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto minutes = ParseNumber(text.substr(0, first), 9999);
  const auto seconds = ParseNumber(text.substr(first + 1, second - first - 1), 59);
  const auto frames = ParseNumber(text.substr(second + 1), 74);
  if (!minutes || !seconds || !frames) return std::nullopt;
  // 75 frames per second and 4500 per minute: "03:02:10" gives 13500 + 150 + 10 = 13660. The
  // largest time, 9999:59:74, still fits in an int.
  return *minutes * 4500 + *seconds * 75 + *frames;
}

std::optional<CueSheet> ParseCueSheet(std::string_view text, std::string& error) { return Reader().Read(text, error); }

}  // namespace kv::playback
