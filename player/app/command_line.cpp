/*
 * Turns the joined command line into a drive, a track or a database path, plans what a second
 * start's request changes in a running player, and collects that request's bytes. Splitting yields
 * views into the original line, so the rest after "play" can still be cut from it with its blanks.
 * The Windows form is recognized by ':' as the second character; the Linux forms by a cdda URI, a
 * /dev/ prefix or an image suffix, with a trailing word that starts with a digit taken as the
 * track.
 */
#include "player/app/command_line.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kv::app {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool EndsWithIgnoringCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsIgnoringCase(s.substr(s.size() - suffix.size()), suffix);
}

// Leading decimal digits (after optional blanks and sign), as the C library's atoi reads them.
int LeadingNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long v = 0;
  // The loop stops once v reaches 100000000, so long runs cannot overflow; "1234567890" reads as
  // 123456789.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000000; ++i) v = v * 10 + (s[i] - '0');
  return static_cast<int>(negative ? -v : v);
}

// Leading decimal digits only (no blanks, no sign); 0 when there are none.
int LeadingDigits(std::string_view s) {
  int v = 0;
  // Same cap as LeadingNumber; "07" gives 7, "x7" gives 0.
  for (std::size_t i = 0; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000000; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    // Only non-empty runs are kept, so repeated blanks give no empty words; each word is a view
    // into `s`.
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The track of an optional last word: its number when it is one of at least 1, else 1.
int TrackWord(std::string_view word) {
  // Only a word starting with a digit counts, so "+3" or "-2" gives track 1.
  if (word.empty() || word[0] < '0' || word[0] > '9') return 1;
  int n = LeadingNumber(word);
  return n >= 1 ? n : 1;
}

std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Needs two hex digits after '%': "Track%203.wav" becomes "Track 3.wav", while a trailing "%2"
    // is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// "cdda://sr0", "cdda:///dev/sr0", optionally followed by "/Track N.wav" (percent-encoded).
bool ParseCddaUri(std::string_view uri, std::string& drive, int& track) {
  constexpr std::string_view kScheme = "cdda://";
  // A URI longer than the scheme leaves a non-empty rest, which the rest[0] test below relies on.
  if (uri.size() <= kScheme.size() || !EqualsIgnoringCase(uri.substr(0, kScheme.size()), kScheme)) return false;
  std::string rest = PercentDecoded(uri.substr(kScheme.size()));
  std::string device;
  std::string file;
  if (rest[0] == '/') {
    // A desktop may end the disc's address with '/': the device is the path without it.
    while (rest.size() > 1 && rest.back() == '/') rest.pop_back();
    // An absolute device path; a last part that is not a device name is the track file.
    std::size_t slash = rest.rfind('/');
    std::string last = rest.substr(slash + 1);
    if (slash > 0 && EqualsIgnoringCase(std::string_view(last).substr(0, std::min<std::size_t>(5, last.size())), "track")) {
      device = rest.substr(0, slash);
      file = last;
    } else {
      device = rest;
    }
  } else {
    // "sr0/Track%203.wav" gives the device "/dev/sr0" and the file "Track 3.wav"; "sr0" alone
    // gives no file.
    std::size_t slash = rest.find('/');
    device = "/dev/" + rest.substr(0, slash);
    if (slash != std::string::npos) file = rest.substr(slash + 1);
  }
  if (device == "/dev/" || device.empty()) return false;
  drive = device;
  // "Track 3.wav" reads as 3, since LeadingNumber skips the blank; with no number of at least 1,
  // `track` is left as the caller set it.
  if (!file.empty() && file.size() > 5 && EqualsIgnoringCase(std::string_view(file).substr(0, 5), "track")) {
    int n = LeadingNumber(std::string_view(file).substr(5));
    if (n >= 1) track = n;
  }
  return true;
}

}  // namespace

CommandLineRequest ParseCommandLine(std::string_view commandLine) {
  CommandLineRequest request;
  std::vector<std::string_view> words = Words(commandLine);
  if (words.empty()) return request;
  // Not "play": the whole line, blanks included, is a database path when the text after its last
  // dot is "dbd".
  if (!EqualsIgnoringCase(words[0], "play")) {
    std::size_t dot = commandLine.rfind('.');
    if (dot != std::string_view::npos && EqualsIgnoringCase(commandLine.substr(dot + 1), "dbd"))
      request.databasePath = std::string(commandLine);
    return request;
  }
  if (words.size() < 2) return request;
  std::string_view second = words[1];
  // "D:\Track07.cda": the letter is "D", characters 3 to 7 are "Track", and characters 8 and 9,
  // "07", give track 7.
  if (second.size() >= 2 && second[1] == ':') {
    request.drive = std::string(1, second[0]);
    request.track = 1;
    // No digits (or 00) leave the default track 1: a request never names a track before the first.
    if (second.size() >= 8 && EqualsIgnoringCase(second.substr(3, 5), "TRACK"))
      request.track = std::max(1, LeadingDigits(second.substr(8, 2)));
    return request;
  }
  // Linux forms. The rest of the line after "play" keeps its blanks, for image paths that have some.
  const std::size_t afterPlay = static_cast<std::size_t>(words[0].data() - commandLine.data()) + words[0].size();
  std::string_view rest = TrimBlanks(commandLine.substr(afterPlay));
  std::string_view trackWord;
  std::string_view target = rest;
  // With three or more words a last word that starts with a digit is the track and is trimmed off
  // the target: "play /my cd.cue 2" gives target "/my cd.cue".
  if (words.size() >= 3) {
    trackWord = words.back();
    if (!trackWord.empty() && trackWord[0] >= '0' && trackWord[0] <= '9')
      target = TrimBlanks(rest.substr(0, rest.size() - trackWord.size()));
    else
      trackWord = {};
  }
  int track = TrackWord(trackWord);
  std::string drive;
  int uriTrack = 0;
  if (ParseCddaUri(second, drive, uriTrack)) {
    request.drive = drive;
    request.track = trackWord.empty() && uriTrack > 0 ? uriTrack : track;
  } else if (second.substr(0, 5) == "/dev/" && second.size() > 5) {
    request.drive = std::string(second);
    request.track = track;
  } else if (EndsWithIgnoringCase(target, ".cue") || EndsWithIgnoringCase(target, ".toc") ||
             EndsWithIgnoringCase(target, ".nrg")) {
    request.drive = std::string(target);
    request.track = track;
  }
  return request;
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  // Starts at 1: argv[0], the program path, is not part of the command line.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

SecondStartPlan PlanSecondStart(const CommandLineRequest& request, const std::string& openDrive, int currentTrack,
                                const std::function<bool(const std::string&)>& isDrive) {
  SecondStartPlan plan;
  plan.drive = openDrive;
  // No requested drive: the plan keeps the open drive and neither changes nor plays.
  if (request.drive.empty()) return plan;
  std::string wanted = isDrive(request.drive) ? request.drive : openDrive;
  // A one-letter pair ignores case ("d" and "D" match); longer names must match exactly.
  bool same = wanted.size() == 1 && openDrive.size() == 1 ? Lower(wanted[0]) == Lower(openDrive[0]) : wanted == openDrive;
  plan.changeDrive = !same;
  plan.drive = wanted;
  plan.track = std::max(1, request.track);  // never a track before the first
  // A drive change always plays; on the same drive, only a different track plays.
  plan.playTrack = plan.changeDrive || plan.track != currentTrack;
  return plan;
}

std::optional<std::string> SecondStartBuffer::Feed(char byte) {
  if (byte != '\0') {
    // The last slot is kept for the terminator; fill_ tops out at 199, within a uint8_t.
    if (fill_ < kSize - 1)
      buffer_[fill_++] = byte;
    else
      cut_ = true;
    return std::nullopt;
  }
  buffer_[fill_] = '\0';
  std::string text(buffer_.data(), fill_);
  fill_ = 0;
  // The cut flag belongs to the text just completed and is reset for the next one.
  lastCut_ = cut_;
  cut_ = false;
  // A lone zero byte gives no text but still resets the buffer and the cut flag.
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace kv::app
