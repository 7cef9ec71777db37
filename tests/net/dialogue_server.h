#pragma once
// A scripted line-dialogue server on 127.0.0.1 (fake SMTP and FTP servers): it accepts one control
// connection and plays its script step by step: send bytes, read one line from the client (kept),
// pause, accept a connection on its data port and send or receive there, close. It stops at the
// end of the script, when the client goes, or after a 10-second silence. Test-side code.

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

class DialogueServer {
 public:
  struct Step {
    enum class Kind { Send, ReadLine, ReadUntil, Pause, AcceptData, SendData, CloseData, Close } kind;
    std::string bytes;
    std::chrono::milliseconds pause{0};
  };
  static Step Send(std::string bytes) { return {Step::Kind::Send, std::move(bytes)}; }
  static Step Read() { return {Step::Kind::ReadLine, {}}; }
  // Reads lines up to and including the line `last` (each kept).
  static Step ReadUntil(std::string last) { return {Step::Kind::ReadUntil, std::move(last)}; }
  static Step Pause(std::chrono::milliseconds d) { return {Step::Kind::Pause, {}, d}; }
  static Step AcceptData() { return {Step::Kind::AcceptData, {}}; }
  static Step SendData(std::string bytes) { return {Step::Kind::SendData, std::move(bytes)}; }
  static Step CloseData() { return {Step::Kind::CloseData, {}}; }
  static Step Close() { return {Step::Kind::Close, {}}; }

  DialogueServer();
  ~DialogueServer();
  DialogueServer(const DialogueServer&) = delete;
  DialogueServer& operator=(const DialogueServer&) = delete;

  int Port() const { return port_; }
  // The port of the data listener (open from the start), for PASV replies.
  int DataPort() const { return dataPort_; }
  // "127,0,0,1,H,L" for the data port.
  std::string DataPortText() const;
  // Starts playing `steps` for the first connection.
  void Play(std::vector<Step> steps);
  // Waits for the script to end (or the 10-second limit); then the lines read, in order.
  std::vector<std::string> Lines();
  // Whether the script ran to its end.
  bool Finished();

 private:
  void Run(std::vector<Step> steps);

  int listenFd_ = -1, dataListenFd_ = -1;
  int port_ = 0, dataPort_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace kv::test
