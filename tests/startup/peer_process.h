#pragma once
// A player process started by a test (the start-up peer program), its standard output read line
// by line with time limits, and its end.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv::test {

class PeerProcess {
 public:
  // Starts `program` with `args`; `environment` entries NAME=VALUE are set on top of this process's
  // (a later entry of a name over an earlier one).
  PeerProcess(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& environment = {});
  ~PeerProcess();  // kills it when still running
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // The next line that starts with `prefix`, within `limit`; nullopt on time-out or end of output.
  // Lines passed over are kept in Lines().
  std::optional<std::string> WaitFor(const std::string& prefix,
                                     std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Every line read so far.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Reads what comes within `time` (to see that nothing does).
  void Drain(std::chrono::milliseconds time);

  void Signal(int signalNumber);
  // Waits for the end; the exit status, or -1 when it did not end within `limit` or ended by a
  // signal (then killed).
  int Wait(std::chrono::milliseconds limit = std::chrono::seconds(20));
  pid_t pid() const { return pid_; }

 private:
  std::optional<std::string> NextLine(std::chrono::steady_clock::time_point deadline);
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

}  // namespace kv::test
