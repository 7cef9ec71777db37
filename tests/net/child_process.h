#pragma once
// A server program started by a test (tinyproxy, the CDDB gateway script), ended by the test:
// SIGTERM to its own pid and a wait when the object goes. Its output goes to a log file.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kv::test {

class ChildProcess {
 public:
  // Starts `argv[0]` (a path) with `argv`; stdout and stderr go to `logPath`.
  ChildProcess(const std::vector<std::string>& argv, const std::string& logPath);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running();
  void Stop();
  const std::string& LogPath() const { return logPath_; }

 private:
  pid_t pid_ = -1;
  std::string logPath_;
};

// Waits until something listens on 127.0.0.1:`port`; false after `limit`.
bool WaitForListener(int port, std::chrono::milliseconds limit = std::chrono::seconds(10));
// A port that was free a moment ago on 127.0.0.1.
int FindFreePort();
// A port on 127.0.0.1 where nothing listens (connections are refused).
int ClosedPort();

}  // namespace kv::test
