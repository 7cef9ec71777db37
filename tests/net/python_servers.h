#pragma once
// The real mail and file servers of the network suites, started for one test on 127.0.0.1 from
// our scripts under /usr/bin/python3 and stopped when the object goes: aiosmtpd (smtp_sink.py)
// and pyftpdlib (ftp_server.py).

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/net/child_process.h"
#include "tests/support/test_support.h"

namespace kv::test {

class SmtpSink {
 public:
  // Port 0: a free port. Recipients in `refuse` are answered with 550.
  explicit SmtpSink(int port = 0, std::vector<std::string> refuse = {});
  bool Start();
  int Port() const { return port_; }
  // Waits up to `limit` until `count` mails arrived; then every stored mail, oldest first: the
  // envelope lines ("FROM a", "TO b"..., "HELO h"), an empty line, the bytes received.
  std::vector<std::string> Mails(std::size_t count = 1, std::chrono::milliseconds limit = std::chrono::seconds(10));
  std::string Log() const;

 private:
  ScratchDir dir_;
  int port_;
  std::vector<std::string> refuse_;
  std::unique_ptr<ChildProcess> process_;
};

class FtpServer {
 public:
  // Serves `root` to `user`/`password`; port 0: a free port.
  FtpServer(std::filesystem::path root, std::string user, std::string password, bool announceSize = true,
            int port = 0);
  // Downloads trickle out at `bytesPerSecond` (0: full speed); set before Start.
  void SetSendRate(int bytesPerSecond) { sendRate_ = bytesPerSecond; }
  // Downloads of names ending in `suffix` start only after the server paused `milliseconds` (the
  // whole server waits meanwhile); set before Start.
  void SetSlowStart(std::string suffix, int milliseconds) {
    slowSuffix_ = std::move(suffix);
    slowMilliseconds_ = milliseconds;
  }
  bool Start();
  int Port() const { return port_; }
  std::string Log() const;

 private:
  ScratchDir dir_;
  int sendRate_ = 0;
  std::string slowSuffix_;
  int slowMilliseconds_ = 0;
  std::filesystem::path root_;
  std::string user_, password_;
  bool announceSize_;
  int port_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace kv::test
