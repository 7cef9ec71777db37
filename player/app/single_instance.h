#pragma once
// One running player per user session, and the hand-over of a second start's command line.
//
// The first start listens on a Unix-domain socket named after the window class, "KVCDPlayer25Class",
// in $XDG_RUNTIME_DIR (else a private folder /tmp/kvcd-<uid>, mode 0700). A second start connects,
// sends the bytes of its command line and one zero byte, then the desktop's permission to raise a
// window when it has one (fields "XDG_ACTIVATION_TOKEN=..." and "DESKTOP_STARTUP_ID=...", each
// ended by a zero byte), and ends. The running player accepts only peers of its own user, reads
// each connection into a second-start buffer (so a text is cut at 199 characters, and said to be)
// and reports every connection: it raises its window, and acts on a non-empty text that was not cut.
//
// Thread rules: an InstanceServer belongs to the user-interface thread; Serve() is called there when
// its descriptor is readable (a QSocketNotifier, or a poll loop).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "player/app/command_line.h"

namespace kv::app {

inline constexpr const char* kWindowClassName = "KVCDPlayer25Class";

// What lets a window come to the front on the user's behalf: the token of the Wayland activation
// protocol, or the X11 start-up notification id, as the desktop gave them to the second start.
struct Activation {
  std::string xdgActivationToken;  // XDG_ACTIVATION_TOKEN
  std::string desktopStartupId;    // DESKTOP_STARTUP_ID
  bool operator==(const Activation&) const = default;
};
// The two variables of this process's environment (values of printable ASCII up to
// kMaxActivationText bytes; others are left out).
Activation ActivationFromEnvironment();
inline constexpr std::size_t kMaxActivationText = 255;

// Told when a second start's command line did not fit the buffer: it is not acted on, as a cut path
// would name another file.
inline constexpr const char* kSecondStartTooLongText =
    "The command line handed over by a new start of KV-CDPlayer was longer than 199 characters and has "
    "been ignored. Please use a shorter path.";

// One connection of a second start, as the running player received it.
struct SecondStart {
  std::string commandLine;  // the buffer's text (empty: the second start had no command line)
  bool tooLong = false;     // the command line did not fit the buffer: `commandLine` is cut
  Activation activation;
};

// Path of the socket: $XDG_RUNTIME_DIR/KVCDPlayer25Class, else /tmp/kvcd-<uid>/KVCDPlayer25Class.
// Empty when that fallback folder is not ours (no hand-over then: Listen and SendToRunningCopy fail).
std::string InstanceSocketPath();

// Makes `folder` with mode 0700 when missing; true when it is then a directory (not a link) owned by
// this user with mode 0700 exactly.
bool MakePrivateFolder(const std::string& folder);

// Takes the bytes of one connection as they come and makes the SecondStart of them: the command
// line through a SecondStartBuffer up to its zero byte, then at most a few hundred bytes of
// activation fields (unknown, malformed or unended fields are left out). Keeps no more than that.
class SecondStartDecoder {
 public:
  // Takes the next bytes; true once it wants no more (the fields are full).
  bool Feed(std::string_view bytes);
  // Whether the command line's zero byte has come.
  bool HasCommandLine() const { return received_.has_value(); }
  // At the connection's end: the second start, or nullopt when its zero byte never came.
  std::optional<SecondStart> Finish() const;

 private:
  SecondStartBuffer buffer_;
  std::optional<SecondStart> received_;
  std::string trailer_;
};

class InstanceServer {
 public:
  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  // Becomes the first start: binds and listens at `socketPath` (a stale socket left by a crashed
  // copy is replaced). nullptr when another copy is listening there, or the socket can't be made.
  static std::unique_ptr<InstanceServer> Listen(const std::string& socketPath);

  // The listening descriptor (non-blocking): readable when a second start connects.
  int fd() const { return fd_; }

  // Accepts every waiting connection and reads it (at most one second each, so a stuck peer can't hold
  // the interface). Calls `onSecondStart` once per connection of the same user that sent its zero
  // byte, with what it received. Returns the number of such calls.
  int Serve(const std::function<void(const SecondStart&)>& onSecondStart);
  // The same, with the buffer's text only.
  int Serve(const std::function<void(const std::string& commandLine)>& onSecondStart);

 private:
  InstanceServer(int fd, std::string path, int lockFd) : fd_(fd), path_(std::move(path)), lockFd_(lockFd) {}
  int fd_;
  std::string path_;
  int lockFd_;
};

// The second start: sends `commandLine`, a zero byte and the fields of `activation` that are set to
// the running copy. false when no copy listens.
bool SendToRunningCopy(const std::string& socketPath, std::string_view commandLine,
                       const Activation& activation = {});

}  // namespace kv::app
