#include "tests/net/python_servers.h"

#include <algorithm>
#include <thread>

namespace kv::test {
namespace {

// Waits for the script's ready file (it holds the port); false when the script ended first.
bool WaitReady(ChildProcess& process, const std::filesystem::path& ready, int& port) {
  for (int i = 0; i < 1000 && process.Running(); ++i) {
    if (std::filesystem::exists(ready)) {
      port = std::stoi(ReadFile(ready));
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

SmtpSink::SmtpSink(int port, std::vector<std::string> refuse) : port_(port), refuse_(std::move(refuse)) {
  std::filesystem::create_directories(dir_ / "out");
}

bool SmtpSink::Start() {
  if (port_ == 0) port_ = FindFreePort();
  std::vector<std::string> argv = {"/usr/bin/python3", (SourceDir() / "tests/net/smtp_sink.py").string(),
                                   "--port", std::to_string(port_),
                                   "--out", (dir_ / "out").string(),
                                   "--ready", (dir_ / "ready").string()};
  for (const auto& r : refuse_) argv.insert(argv.end(), {"--refuse", r});
  process_ = std::make_unique<ChildProcess>(argv, (dir_ / "smtp.log").string());
  return WaitReady(*process_, dir_ / "ready", port_);
}

std::vector<std::string> SmtpSink::Mails(std::size_t count, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::vector<std::filesystem::path> files;
  for (;;) {
    files.clear();
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "out"))
      if (e.path().extension() == ".mail") files.push_back(e.path());
    if (files.size() >= count || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> mails;
  for (const auto& f : files) mails.push_back(ReadFile(f));
  return mails;
}

std::string SmtpSink::Log() const { return ReadFile(dir_ / "smtp.log"); }

FtpServer::FtpServer(std::filesystem::path root, std::string user, std::string password, bool announceSize, int port)
    : root_(std::move(root)), user_(std::move(user)), password_(std::move(password)), announceSize_(announceSize),
      port_(port) {}

bool FtpServer::Start() {
  std::vector<std::string> argv = {"/usr/bin/python3", (SourceDir() / "tests/net/ftp_server.py").string(),
                                   "--root", root_.string(),
                                   "--user", user_,
                                   "--password", password_,
                                   "--port", std::to_string(port_),
                                   "--ready", (dir_ / "ready").string()};
  if (announceSize_) argv.push_back("--announce-size");
  if (sendRate_ > 0) argv.insert(argv.end(), {"--send-rate", std::to_string(sendRate_)});
  if (!slowSuffix_.empty())
    argv.insert(argv.end(), {"--slow-suffix", slowSuffix_, "--slow-ms", std::to_string(slowMilliseconds_)});
  process_ = std::make_unique<ChildProcess>(argv, (dir_ / "ftp.log").string());
  return WaitReady(*process_, dir_ / "ready", port_);
}

std::string FtpServer::Log() const { return ReadFile(dir_ / "ftp.log"); }

}  // namespace kv::test
