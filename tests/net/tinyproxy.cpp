/*
 * Starts tinyproxy in the foreground from a config written to a scratch folder, trying at most
 * three free ports. port_ is set only once the process listens and is still alive, so Running()
 * stays false if every attempt fails.
 */
#include "tests/net/tinyproxy.h"

namespace kv::test {

TinyProxy::TinyProxy(const std::string& login, const std::string& password) {
  // The port is picked free, then taken by tinyproxy; another process may win the race, so retry.
  for (int attempt = 0; attempt < 3 && port_ == 0; ++attempt) {
    const int port = FindFreePort();
    std::string config = "Port " + std::to_string(port) +
                         "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                         "LogLevel Info\nDisableViaHeader Yes\n";
    if (!login.empty()) config += "BasicAuth " + login + " " + password + "\n";
    WriteFile(dir_ / "tinyproxy.conf", config);
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", (dir_ / "tinyproxy.conf").string()},
        (dir_ / "tinyproxy.log").string());
    for (int wait = 0; wait < 100 && process_->Running(); ++wait) {
      if (WaitForListener(port, std::chrono::milliseconds(100))) {
        // Checked again after the port answers, because the listener may be another process while
        // this tinyproxy has already exited.
        if (process_->Running()) port_ = port;
        break;
      }
    }
  }
}

std::string TinyProxy::Log() const { return ReadFile(dir_ / "tinyproxy.log"); }

}  // namespace kv::test
