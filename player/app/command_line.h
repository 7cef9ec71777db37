#pragma once
// The player's command line: "play" with a drive and a track, or a ".dbd" database path; and the
// second-start buffer that collects a command line handed over by a second start.
//
// Forms (the whole command line is the program's arguments joined by single blanks):
//   play D:\Track07.cda          drive "D", track 7 (the Windows form: a letter names no Linux drive,
//                                so the saved drive is used); the two characters after "Track" are
//                                read as leading digits only, and none (or 0) leaves track 1
//   play /dev/sr0 [TRACK]        the drive /dev/sr0, track TRACK (default 1)
//   play cdda://sr0 [TRACK]      the same; also cdda:///dev/sr0 and cdda://sr0/Track%203.wav
//   play IMAGE.cue [TRACK]       a disc image (.cue, .toc, .nrg; the path may hold blanks)
//   /path/Mine.dbd               a database file to import
// A command line that matches no form requests nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv::app {

struct CommandLineRequest {
  // Requested drive: a drive name of the drive list (device or image path), or the one letter of the
  // Windows form; empty = none. Consumed when the CD device is opened.
  std::string drive;
  int track = 0;  // 1-based; 0 = none
  std::string databasePath;  // empty = none
  bool operator==(const CommandLineRequest&) const = default;
};

CommandLineRequest ParseCommandLine(std::string_view commandLine);

// The program's arguments (argv[1..]) joined by single blanks.
std::string JoinArguments(int argc, const char* const* argv);

// What a second start's "play" request does to the running player.
struct SecondStartPlan {
  bool changeDrive = false;  // stop, close the open drive, open `drive`
  std::string drive;         // the drive to have open afterwards
  bool playTrack = false;    // clear pause, play track `track`
  int track = 0;
  bool operator==(const SecondStartPlan&) const = default;
};
// `openDrive`: name of the drive open now; `currentTrack`: its current track, 1-based;
// `isDrive`: whether a name is in the drive list. A requested drive that is not in the list (a Windows
// letter) means the open drive. Names compare exactly; a one-letter name ignoring case. A requested
// track below 1 plays track 1.
SecondStartPlan PlanSecondStart(const CommandLineRequest& request, const std::string& openDrive, int currentTrack,
                                const std::function<bool(const std::string&)>& isDrive);

// Collects the bytes of a command line sent by a second start, up to its terminating zero byte.
// Holds 200 characters with the terminating zero: bytes beyond 199 are dropped (the text is cut).
class SecondStartBuffer {
 public:
  static constexpr std::size_t kSize = 200;
  // Takes one byte. On the zero byte the collected text is complete: it is returned when not empty,
  // and the buffer starts over.
  std::optional<std::string> Feed(char byte);
  // Whether the text completed by the last zero byte lost bytes to the buffer's size.
  bool LastTextWasCut() const { return lastCut_; }

 private:
  std::array<char, kSize> buffer_{};
  std::uint8_t fill_ = 0;
  bool cut_ = false;
  bool lastCut_ = false;
};

}  // namespace kv::app
