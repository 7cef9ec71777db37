#include "tests/net/dialogue_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv::test {
namespace {

constexpr int kSilenceMs = 10000;

int ListenOnLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

int AcceptWithin(int listenFd, int ms) {
  pollfd p{listenFd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return -1;
  return ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
}

bool SendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// One line up to LF (CR LF taken off); false when the client goes or stays silent.
bool ReadLine(int fd, std::string& line) {
  line.clear();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kSilenceMs) <= 0) return false;
    char c = 0;
    if (::recv(fd, &c, 1, 0) != 1) return false;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

DialogueServer::DialogueServer() {
  listenFd_ = ListenOnLoopback(port_);
  dataListenFd_ = ListenOnLoopback(dataPort_);
}

DialogueServer::~DialogueServer() {
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (dataListenFd_ >= 0) ::close(dataListenFd_);
}

std::string DialogueServer::DataPortText() const {
  return "127,0,0,1," + std::to_string(dataPort_ / 256) + "," + std::to_string(dataPort_ % 256);
}

void DialogueServer::Play(std::vector<Step> steps) {
  thread_ = std::thread([this, s = std::move(steps)]() mutable { Run(std::move(s)); });
}

std::vector<std::string> DialogueServer::Lines() {
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool DialogueServer::Finished() {
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

void DialogueServer::Run(std::vector<Step> steps) {
  const int fd = AcceptWithin(listenFd_, kSilenceMs);
  if (fd < 0) return;
  int data = -1;
  bool ok = true;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::Send: ok = SendAll(fd, step.bytes); break;
      case Step::Kind::ReadLine: {
        std::string line;
        ok = ReadLine(fd, line);
        if (ok) {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back(line);
        }
        break;
      }
      case Step::Kind::ReadUntil: {
        std::string line;
        while ((ok = ReadLine(fd, line))) {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back(line);
          if (line == step.bytes) break;
        }
        break;
      }
      case Step::Kind::Pause: std::this_thread::sleep_for(step.pause); break;
      case Step::Kind::AcceptData:
        data = AcceptWithin(dataListenFd_, kSilenceMs);
        ok = data >= 0;
        break;
      case Step::Kind::SendData: ok = data >= 0 && SendAll(data, step.bytes); break;
      case Step::Kind::CloseData:
        if (data >= 0) ::close(data);
        data = -1;
        break;
      case Step::Kind::Close: break;
    }
    if (!ok || step.kind == Step::Kind::Close) break;
  }
  if (data >= 0) ::close(data);
  ::close(fd);
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = ok;
}

}  // namespace kv::test
