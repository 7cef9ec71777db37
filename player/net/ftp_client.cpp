/*
 * Drives an FTP session over one control socket. LogOnToServer connects to the server, or to the
 * firewall host when the type is not 0, and reads the greeting. It then walks the firewall type's
 * table of steps, each step sending one command and choosing the next step from a class 2 or 3
 * reply. TransferFile sets binary mode, opens a data connection through OpenDataConnection (PASV
 * or PORT), copies blocks between the socket and a local file descriptor, and reads the closing
 * reply. reply_ and replyClass_ hold the last reply read by ReadReply; the PASV parse and the size
 * parse read reply_. reader_ exists only after a connect, so a log-on must come before any
 * command.
 */
#include "player/net/ftp_client.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "player/net/ftp_reply.h"
#include "player/net/tcp_listener.h"

namespace kv::net {
namespace {

// Both values are negative, so they can never be taken for a step position, which starts at 0.
constexpr int LO = -1;  // logged on
constexpr int ER = -2;  // refused

// command is a FirewallCommand code. onClass2 and onClass3 give the next position, LO or ER after
// a reply of that class.
struct Step {
  int command, onClass2, onClass3;
};

// The log-on sequence of each firewall type; positions count steps from 0.
const std::vector<Step>& Sequence(int type) {
  // Rows follow FirewallTypeLabel's order. Example, type 1: it sends USER firewallUser, where
  // class 3 goes on to PASS firewallPassword and class 2 skips to SITE host. SITE must then get
  // class 3 to go on to USER user, PASS and ACCT. Every row only moves to higher positions, so the
  // log-on loop always ends.
  static const std::array<std::vector<Step>, kFirewallTypeCount> kSequences = {{
      {{0, LO, 1}, {1, LO, 2}, {2, LO, ER}},
      {{3, 2, 1}, {4, 2, ER}, {5, ER, 3}, {0, LO, 4}, {1, LO, 5}, {2, LO, ER}},
      {{3, 2, 1}, {4, 2, ER}, {6, LO, 3}, {1, LO, 4}, {2, LO, ER}},
      {{7, 1, 1}, {0, LO, 2}, {1, LO, 3}, {2, LO, ER}},
      {{3, 2, 1}, {4, 2, ER}, {0, LO, 3}, {1, LO, 4}, {2, LO, ER}},
      {{6, LO, 1}, {1, LO, 2}, {2, LO, ER}},
      {{8, 2, 1}, {4, 2, ER}, {0, LO, 3}, {1, LO, 4}, {2, LO, ER}},
      {{9, ER, 1}, {1, LO, 2}, {2, LO, ER}},
      {{10, LO, 1}, {11, LO, 2}, {2, LO, ER}},
  }};
  // The type must be 0 to 8; LogOnToServer checks this before calling.
  return kSequences[static_cast<std::size_t>(type)];
}

// Owns one descriptor and closes it when destroyed. Calling Close early reports whether close
// succeeded and makes the destructor do nothing.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool Close() {
    // A negative descriptor (a failed open, or one already closed) counts as closed successfully.
    const bool ok = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

// Loops over partial writes and retries a write interrupted by a signal. A write of 0 bytes or any
// other error fails.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Accepts optional spaces, one to three digits, optional spaces, and a value up to 255. Example: "
// 192 " gives 192. "1234" stops after three digits with "4" left over, so it is false; "" is also
// false.
bool ParseByte(const std::string& text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  value = 0;
  // The three-digit cap keeps value below 1000, so it cannot overflow.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3; ++i) value = value * 10 + (text[i] - '0');
  if (i == start) return false;
  while (i < text.size() && text[i] == ' ') ++i;
  return i == text.size() && value <= 255;
}

}  // namespace

const char* FirewallTypeLabel(int type) {
  static constexpr const char* kLabels[kFirewallTypeCount] = {
      "None", "SITE hostname", "USER after logon", "Proxy OPEN", "Transparent", "USER with no logon",
      "USER FireID@Remotehost", "USER RemoteID@remoteHost fire ID", "USER remoteID@fireID@remoteHost"};
  return type >= 0 && type < kFirewallTypeCount ? kLabels[type] : "";
}

// hostText is the "host" or "host:port" text built by LogOnToServer; an unknown code gives an
// empty line.
std::string FirewallCommand(int code, const FtpLogon& l, const std::string& host) {
  switch (code) {
    case 0: return "USER " + l.user;
    case 1: return "PASS " + l.password;
    case 2: return "ACCT " + l.account;
    case 3: return "USER " + l.firewallUser;
    case 4: return "PASS " + l.firewallPassword;
    case 5: return "SITE " + host;
    case 6: return "USER " + l.user + "@" + host;
    case 7: return "OPEN " + host;
    case 8: return "USER " + l.firewallUser + "@" + host;
    case 9: return "USER " + l.user + "@" + host + " " + l.firewallUser;
    case 10: return "USER " + l.user + "@" + l.firewallUser + "@" + host;
    case 11: return "PASS " + l.password + "@" + l.firewallPassword;
  }
  return {};
}

bool ParsePasvReply(const std::string& reply, std::string& host, int& port) {
  const std::size_t open = reply.find('(');
  if (open == std::string::npos) return false;
  const std::size_t close = reply.find(')', open + 1);
  if (close == std::string::npos) return false;
  const std::string inside = reply.substr(open + 1, close - open - 1);
  std::vector<int> numbers;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = inside.find(',', from);
    int value = 0;
    if (!ParseByte(inside.substr(from, comma == std::string::npos ? std::string::npos : comma - from), value))
      return false;
    numbers.push_back(value);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // Brackets that hold nothing fail at the first ParseByte; five or seven numbers fail here.
  if (numbers.size() != 6) return false;
  host = std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]) + "." +
         std::to_string(numbers[3]);
  port = numbers[4] * 256 + numbers[5];
  return true;
}

long long ExpectedSizeFromReply(const std::string& reply) {
  // Example: "150 Opening data connection for f (1234 bytes)" gives 1234. A "(" followed by a
  // non-digit leaves size at -1.
  const std::string head = reply.substr(0, 255);
  const std::size_t open = head.find('(');
  if (open == std::string::npos) return -1;
  long long size = -1;
  for (std::size_t i = open + 1; i < head.size() && head[i] >= '0' && head[i] <= '9'; ++i) {
    // Once the value passes 2^50 the parse gives up with -1, which keeps the next multiply far
    // inside long long.
    if (size > (1LL << 50)) return -1;
    size = (size < 0 ? 0 : size * 10) + (head[i] - '0');
  }
  return size;
}

// Without caller counters the client publishes into its own ownCounters_.
CFtpClient::CFtpClient(NetLimits limits, const std::atomic<bool>* abort, FtpCounters* counters)
    : limits_(limits), abort_(abort), counters_(counters ? counters : &ownCounters_) {}

CFtpClient::~CFtpClient() = default;

bool CFtpClient::WriteCommand(const std::string& text) {
  if (!control_.IsOpen()) return false;
  // Appends CR LF to the command and fails when there is no connection.
  return control_.SendAll(text + "\r\n") == TcpSocket::Status::Ok;
}

bool CFtpClient::ReadReply() {
  if (!reader_) return false;
  // Fails until a connect has created reader_.
  return ReadFtpReply(*reader_, reply_, replyClass_);
}

bool CFtpClient::FtpCommand(const std::string& command) {
  // An empty command reads one reply without sending anything; this is used for the greeting and
  // for the reply that ends a transfer.
  if (!command.empty() && !WriteCommand(command)) return false;
  return ReadReply() && replyClass_ == 2;
}

bool CFtpClient::LogOnToServer(const FtpLogon& logon) {
  if (logon.firewallType < 0 || logon.firewallType >= kFirewallTypeCount) return false;
  const bool direct = logon.firewallType == 0;
  const std::string& target = direct ? logon.host : logon.firewallHost;
  const int targetPort = direct ? logon.port : logon.firewallPort;
  // The port is left out when it is 21; for port 2121 the text becomes "host:2121".
  const std::string hostText = logon.port == 21 ? logon.host : logon.host + ":" + std::to_string(logon.port);

  // reader_ refers to control_ and buffers bytes, so it is dropped before reconnecting and rebuilt
  // after.
  reader_.reset();
  // The control connection has no overall deadline, only the idle limit and the abort flag.
  control_.SetLimits(limits_.idleTimeout, TcpSocket::Clock::time_point::max(), abort_);
  if (control_.Connect(target, targetPort, limits_.connectTimeout) != TcpSocket::Status::Ok) return false;
  reader_ = std::make_unique<SocketByteSource>(control_);
  if (!FtpCommand("")) return false;

  const std::vector<Step>& steps = Sequence(logon.firewallType);
  int position = 0;
  for (;;) {
    const Step& step = steps[static_cast<std::size_t>(position)];
    // Any reply class other than 2 or 3 ends the log-on with failure.
    if (!WriteCommand(FirewallCommand(step.command, logon, hostText)) || !ReadReply()) return false;
    if (replyClass_ == 2)
      position = step.onClass2;
    else if (replyClass_ == 3)
      position = step.onClass3;
    else
      return false;
    if (position == LO) return true;
    if (position == ER) return false;
  }
}

void CFtpClient::LogOffServer() {
  // The QUIT result is ignored. reader_ is released before the socket it reads from is closed.
  WriteCommand("QUIT");
  reader_.reset();
  control_.Close();
}

bool CFtpClient::OpenDataConnection(const FtpTransfer& transfer, TcpSocket& data) {
  const std::string command = (transfer.download ? "RETR " : "STOR ") + transfer.remoteName;
  data.SetLimits(limits_.idleTimeout, TcpSocket::Clock::time_point::max(), abort_);
  if (transfer.passive) {
    if (!FtpCommand("PASV")) return false;
    std::string announcedHost;
    int port = 0;
    // A port of 0 is refused as well as a reply that does not parse.
    if (!ParsePasvReply(reply_, announcedHost, port) || port == 0) return false;
    // Whatever host the reply names, the data goes to the server we are talking to: a reply that
    // names a third host would make us attack it.
    const std::string peer = PeerAddressOf(control_);
    if (peer.empty()) return false;
    // The transfer command goes out before the data connect, and its class 1 reply is read once
    // the data connection is up.
    if (!WriteCommand(command)) return false;
    if (data.Connect(peer, port, limits_.connectTimeout) != TcpSocket::Status::Ok) return false;
    return ReadReply() && replyClass_ == 1;
  }
  // PORT names an IPv4 address only.
  const std::string local = LocalAddressOf(control_);
  TcpListener listener;
  if (local.empty() || local.find(':') != std::string::npos || !listener.Listen(local)) return false;
  std::string address = local;
  for (char& c : address)
    if (c == '.') c = ',';
  const int port = listener.Port();
  if (!FtpCommand("PORT " + address + "," + std::to_string(port / 256) + "," + std::to_string(port % 256)))
    return false;
  if (!WriteCommand(command)) return false;
  if (!ReadReply() || replyClass_ != 1) return false;
  if (listener.Accept(data, limits_.connectTimeout, abort_) != TcpSocket::Status::Ok) return false;
  // The accepted socket starts with a new socket's limits; Stop and the idle limit must reach it.
  data.SetLimits(limits_.idleTimeout, TcpSocket::Clock::time_point::max(), abort_);
  return true;
}

bool CFtpClient::TransferFile(const FtpTransfer& transfer) {
  // A download creates or truncates the local file with mode 0666 before the umask; an upload
  // opens it read-only.
  FileDescriptor file(transfer.download
                          ? ::open(transfer.localPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                          : ::open(transfer.localPath.c_str(), O_RDONLY | O_CLOEXEC));
  // Cleared before any early return, so LastTransferTooLarge describes only this call.
  tooLarge_ = false;
  if (file.get() < 0) return false;
  if (!FtpCommand("TYPE I")) return false;
  FtpCounters& counters = transfer.counters ? *transfer.counters : *counters_;
  // Counters are reset before connecting, so a reader does not see the previous download's
  // numbers.
  if (transfer.download) {
    counters.expectedSize = -1;
    counters.received = 0;
  }
  TcpSocket data;
  if (!OpenDataConnection(transfer, data)) return false;
  // reply_ now holds the class 1 opening reply that OpenDataConnection read.
  const long long expected = ExpectedSizeFromReply(reply_);
  if (transfer.download) counters.expectedSize = expected;

  std::array<char, 4096> buffer{};
  bool moved = true;
  long long received = 0;
  for (;;) {
    if (transfer.download) {
      std::size_t n = 0;
      const TcpSocket::Status status = data.Receive(buffer.data(), buffer.size(), n);
      // Closed is the server's normal end of the data, not a failure.
      if (status == TcpSocket::Status::Closed) break;
      // A data connection that falls silent or is cancelled is no complete file.
      if (status != TcpSocket::Status::Ok) {
        moved = false;
        break;
      }
      // Checked before writing, so the file never exceeds maxSize. Example: maxSize 5000 with 4096
      // received and a new block of 4096 gives 8192 > 5000, so the transfer stops with 4096 bytes
      // kept.
      if (transfer.maxSize >= 0 && received + static_cast<long long>(n) > transfer.maxSize) {
        tooLarge_ = true;
        moved = false;
        break;
      }
      if (!WriteAll(file.get(), buffer.data(), n)) {
        moved = false;
        break;
      }
      received += static_cast<long long>(n);
      counters.received = received;
      if (expected > 0 && transfer.progress && transfer.progressRange != 0) {
        // Progress is clamped at the announced size. Example: base 0, range 100, expected 8000 and
        // received 4000 give 50, and never more than 100.
        const long long done = received < expected ? received : expected;
        *transfer.progress = transfer.progressBase + done * transfer.progressRange / expected;
      }
      if (transfer.gate) transfer.gate->Pass();
    } else {
      // A read of 0 bytes is the end of the file, a success; a negative read fails, and an
      // interrupted read is retried.
      const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        moved = n == 0;
        break;
      }
      if (data.SendAll(std::string_view(buffer.data(), static_cast<std::size_t>(n))) != TcpSocket::Status::Ok) {
        moved = false;
        break;
      }
    }
  }
  // The data connection is closed before the closing reply is read; for an upload this close is
  // what marks the end of the file.
  data.Close();
  if (!file.Close()) moved = false;
  // The closing reply is read even after a failed copy, so the control connection stays in step.
  // Success needs both that reply and a complete copy.
  return FtpCommand("") && moved;
}

}  // namespace kv::net
