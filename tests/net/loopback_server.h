#pragma once
// A scripted TCP server on 127.0.0.1, run by a thread of the test itself: for each connection it
// records the request bytes (up to the empty line that ends the header, and whatever follows at
// once), then plays the next reply of its script. Used as the "proxy" of an exchange, so the test
// sees the exact bytes a client sends and controls every byte of the answer.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

class LoopbackServer {
 public:
  struct Reply {
    std::string bytes;
    enum class Then { Close, Hold, Endless } then = Then::Close;  // Hold: keep the connection open silent;
                                                                  // Endless: keep sending `bytes` again
    std::chrono::milliseconds delay{0};                           // before the first byte
    std::chrono::milliseconds pace{0};  // when set, `bytes` go one at a time with this pause between
    // When set, the reply waits until the test sets it true, `delay` being the most it waits (so a
    // test never hangs); the request is recorded before the wait.
    const std::atomic<bool>* release = nullptr;
  };

  // Port 0 takes a free port.
  explicit LoopbackServer(int port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Listening() const { return listenFd_ >= 0; }
  int Port() const { return port_; }
  // Replies are played in order; the last one repeats.
  void Script(std::vector<Reply> replies);
  // The requests received so far, each as its raw bytes.
  std::vector<std::string> Requests() const;
  int Connections() const { return connections_.load(); }
  // Replies whose bytes were all sent (before the client went away or the test ended).
  int RepliesSent() const { return repliesSent_.load(); }

 private:
  void Run();
  void Serve(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> repliesSent_{0};
  mutable std::mutex mutex_;
  std::vector<Reply> script_;
  std::size_t next_ = 0;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace kv::test
