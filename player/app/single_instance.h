#pragma once
// One running player per user session, and the hand-over of a second start's command line.
//
// The first start listens on a Unix-domain socket named after the window class, "KVCDPlayer25Class",
// in $XDG_RUNTIME_DIR (else a private folder /tmp/kvcd-<uid>, mode 0700). A second start connects,
// sends the bytes of its command line and one zero byte, and ends. The running player accepts only
// peers of its own user, reads each connection into a second-start buffer (so a text is cut at 199
// characters) and reports every connection: it raises its window, and acts on a non-empty text.
//
// Thread rules: an InstanceServer belongs to the user-interface thread; Serve() is called there when
// its descriptor is readable (a QSocketNotifier, or a poll loop).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kv::app {

inline constexpr const char* kWindowClassName = "KVCDPlayer25Class";

// Path of the socket: $XDG_RUNTIME_DIR/KVCDPlayer25Class, else /tmp/kvcd-<uid>/KVCDPlayer25Class.
// Empty when that fallback folder is not ours (no hand-over then: Listen and SendToRunningCopy fail).
std::string InstanceSocketPath();

// Makes `folder` with mode 0700 when missing; true when it is then a directory (not a link) owned by
// this user with mode 0700 exactly.
bool MakePrivateFolder(const std::string& folder);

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
  // byte, with the text received (empty when the second start had no command line). Returns the
  // number of such calls.
  int Serve(const std::function<void(const std::string& commandLine)>& onSecondStart);

 private:
  InstanceServer(int fd, std::string path, int lockFd) : fd_(fd), path_(std::move(path)), lockFd_(lockFd) {}
  int fd_;
  std::string path_;
  int lockFd_;
};

// The second start: sends `commandLine` and a zero byte to the running copy. false when no copy listens.
bool SendToRunningCopy(const std::string& socketPath, std::string_view commandLine);

}  // namespace kv::app
