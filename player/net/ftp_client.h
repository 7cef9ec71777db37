#pragma once
// A small blocking FTP client: one control connection, a log-on that knows nine kinds of FTP
// firewall, and one-file transfers in binary mode over a passive or an active data connection,
// with progress for downloads.
//
// Thread rules: one client belongs to one worker thread. Every wait is bounded by the limits' connect
// and idle time-outs and ends early when `abort` is set. The counters may be read by another thread.

#include <atomic>
#include <memory>
#include <string>

#include "player/net/http_options.h"
#include "player/net/socket_byte_source.h"
#include "player/net/tcp_socket.h"
#include "platform/worker.h"

namespace kv::net {

// The firewall kinds, in the order of the firewall type list.
inline constexpr int kFirewallTypeCount = 9;
// "None", "SITE hostname", ... (type 0 to 8).
const char* FirewallTypeLabel(int type);

struct FtpLogon {
  std::string host;
  int port = 21;
  std::string user;
  std::string password;
  std::string account;
  std::string firewallHost;
  std::string firewallUser;
  std::string firewallPassword;
  int firewallPort = 21;
  int firewallType = 0;
};

// Published for display while a download runs: the size the server announced (-1 unknown) and the
// bytes received so far.
struct FtpCounters {
  std::atomic<long long> expectedSize{-1};
  std::atomic<long long> received{0};
};

struct FtpTransfer {
  std::string remoteName;
  std::string localPath;
  bool passive = true;
  bool download = true;  // upload when false
  long long progressBase = 0;
  long long progressRange = 0;
  std::atomic<long long>* progress = nullptr;  // may be null
  // A download that grows beyond this many bytes is broken off and fails (-1: no limit).
  long long maxSize = -1;
  // Passed after every block received: while it is held the download waits (may be null).
  platform::PauseGate* gate = nullptr;
  // Where this download's counts go instead of the client's counters (may be null).
  FtpCounters* counters = nullptr;
};

class CFtpClient {
 public:
  explicit CFtpClient(NetLimits limits = {}, const std::atomic<bool>* abort = nullptr,
                      FtpCounters* counters = nullptr);
  ~CFtpClient();
  CFtpClient(const CFtpClient&) = delete;
  CFtpClient& operator=(const CFtpClient&) = delete;

  bool LogOnToServer(const FtpLogon& logon);
  // Sends "QUIT" and closes the control connection without waiting for the reply.
  void LogOffServer();
  // True when the file was moved and the server confirmed it. A partly downloaded file stays.
  bool TransferFile(const FtpTransfer& transfer);
  // Whether the last download failed because it grew beyond its `maxSize`.
  bool LastTransferTooLarge() const { return tooLarge_; }
  // Sends `command` (nothing when empty), reads the reply; true when it is of class 2.
  bool FtpCommand(const std::string& command);
  bool ReadReply();
  bool WriteCommand(const std::string& text);

  const std::string& Reply() const { return reply_; }
  int ReplyClass() const { return replyClass_; }
  const FtpCounters& Counters() const { return *counters_; }

 private:
  bool OpenDataConnection(const FtpTransfer& transfer, TcpSocket& data);

  NetLimits limits_;
  const std::atomic<bool>* abort_;
  FtpCounters ownCounters_;
  FtpCounters* counters_;
  TcpSocket control_;
  std::unique_ptr<SocketByteSource> reader_;
  std::string reply_;
  int replyClass_ = 0;
  bool tooLarge_ = false;
};

// The data host and port of a PASV reply: the text between the first "(" and the next ")", six
// numbers of 0 to 255 separated by commas. False when the brackets or the numbers are missing.
bool ParsePasvReply(const std::string& reply, std::string& host, int& port);
// The number right after the first "(" of the first 255 characters of a transfer's opening reply
// (where servers put the file size); -1 when there is none.
long long ExpectedSizeFromReply(const std::string& reply);
// The command line of command code 0 to 11 of the log-on sequences.
std::string FirewallCommand(int code, const FtpLogon& logon, const std::string& hostText);

}  // namespace kv::net
