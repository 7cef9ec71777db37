// The FTP client: reply reading, PASV and size parsing, the nine firewall log-on sequences against a
// scripted server, and passive and active transfers against a real server (pyftpdlib).

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "player/net/ftp_client.h"
#include "player/net/ftp_reply.h"
#include "tests/net/dialogue_server.h"
#include "tests/net/python_servers.h"

namespace kv::net {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Step = test::DialogueServer;

NetLimits ShortLimits() {
  NetLimits limits;
  limits.connectTimeout = 5s;
  limits.idleTimeout = 5s;
  return limits;
}

TEST(FtpReplyTest, OneLineAndMultiLineReplies) {
  struct Case {
    std::string bytes;
    bool ok;
    std::string reply;
    int replyClass;
  } cases[] = {
      {"220 ready\r\n", true, "220 ready", 2},
      {"331 password please\n", true, "331 password please", 3},
      {"220-Welcome\r\n to the server\r\n220-still greeting\r\n220 done\r\nUNREAD\r\n", true, "220 done", 2},
      // A line with another code, or the same code without the space, does not end it.
      {"230-a\r\n231 not the end\r\n230-nor this\r\n230x\r\n230 end\r\n", true, "230 end", 2},
      {"220-opened\r\n220 \r\n", true, "220 ", 2},
      {"200 no line end", true, "200 no line end", 2},
      {"530-never ends\r\nmore\r\n", false, "", 0},
      {"", false, "", 0},
      {"22\r\n", true, "22", 2},
      {"\r\n", true, "", 0},
      {"5\r\n", true, "5", 5},
      {std::string(5000, '2') + "\r\n", false, "", 0},
  };
  for (const Case& c : cases) {
    MemoryByteSource source(c.bytes);
    std::string reply = "old";
    int replyClass = -9;
    EXPECT_EQ(ReadFtpReply(source, reply, replyClass), c.ok) << c.bytes;
    if (!c.ok) continue;
    EXPECT_EQ(reply, c.reply) << c.bytes;
    EXPECT_EQ(replyClass, c.replyClass) << c.bytes;
  }
}

TEST(FtpReplyTest, MultiLineReplyIsBounded) {
  std::string bytes = "211-features\r\n";
  while (bytes.size() < kMaxFtpReplyBytes + 100) bytes += " FEAT line\r\n";
  bytes += "211 end\r\n";
  MemoryByteSource source(bytes);
  std::string reply;
  int replyClass = 0;
  EXPECT_FALSE(ReadFtpReply(source, reply, replyClass));
  EXPECT_LT(source.Consumed(), kMaxFtpReplyBytes + 4096);
}

TEST(FtpParsingTest, PasvReply) {
  struct Case {
    const char* reply;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"227 Entering Passive Mode (192,168,0,1,4,1)", true, "192.168.0.1", 1025},
      {"227 Entering Passive Mode (127, 0, 0, 1, 255, 255).", true, "127.0.0.1", 65535},
      {"227 =192,168,0,1,4,1", false, "", 0},
      {"227 (192,168,0,1,4,1", false, "", 0},
      {"227 (192,168,0,4,1)", false, "", 0},
      {"227 (192,168,0,1,256,1)", false, "", 0},
      {"227 (192,168,0,1,4,-1)", false, "", 0},
      {"227 (a,b,c,d,e,f)", false, "", 0},
      {"227 (1,2,3,4,5,6,7)", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    int port = 0;
    EXPECT_EQ(ParsePasvReply(c.reply, host, port), c.ok) << c.reply;
    if (!c.ok) continue;
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port);
  }
}

TEST(FtpParsingTest, ExpectedSizeOfTheOpeningReply) {
  EXPECT_EQ(ExpectedSizeFromReply("150 Opening BINARY mode data connection for D1.kvzb (1500000 bytes)."), 1500000);
  EXPECT_EQ(ExpectedSizeFromReply("150 File status okay. About to open data connection."), -1);
  EXPECT_EQ(ExpectedSizeFromReply("150 Opening (x) then (12 bytes)"), -1);
  EXPECT_EQ(ExpectedSizeFromReply("125 Data connection already open (0 bytes)"), 0);
  EXPECT_EQ(ExpectedSizeFromReply("150 " + std::string(260, 'x') + "(99 bytes)"), -1);
  EXPECT_EQ(ExpectedSizeFromReply("150 (99999999999999999999999 bytes)"), -1);
}

struct Exchange {
  const char* command;  // expected line
  const char* reply;
};
struct LogonCase {
  const char* name;
  int type;
  int remotePort;
  std::vector<Exchange> exchanges;
  bool loggedOn;
};

TEST(FtpLogonTest, NineFirewallSequences) {
  const LogonCase cases[] = {
      {"none, no password", 0, 21, {{"USER u", "230 welcome"}}, true},
      {"none, with account", 0, 21, {{"USER u", "331 pw"}, {"PASS p", "332 acct"}, {"ACCT a", "230 in"}}, true},
      {"none, wrong password", 0, 21, {{"USER u", "331 pw"}, {"PASS p", "530 no"}}, false},
      {"none, account refused", 0, 21, {{"USER u", "331 pw"}, {"PASS p", "332 acct"}, {"ACCT a", "332 again"}}, false},
      {"SITE hostname on port 2121", 1, 2121,
       {{"USER fu", "331 fw pw"},
        {"PASS fp", "230 fw ok"},
        {"SITE files.example.org:2121", "331 connected, user?"},
        {"USER u", "331 pw"},
        {"PASS p", "230 in"}},
       true},
      {"SITE answered 2xx is an error", 1, 21,
       {{"USER fu", "230 fw ok"}, {"SITE files.example.org", "200 hmm"}}, false},
      {"USER after logon", 2, 21,
       {{"USER fu", "331 fw pw"}, {"PASS fp", "230 fw ok"}, {"USER u@files.example.org", "331 pw"}, {"PASS p", "230 in"}},
       true},
      {"proxy OPEN answered 2xx", 3, 21,
       {{"OPEN files.example.org", "220 open"}, {"USER u", "331 pw"}, {"PASS p", "230 in"}}, true},
      {"proxy OPEN answered 3xx", 3, 21,
       {{"OPEN files.example.org", "331 open"}, {"USER u", "230 in"}}, true},
      {"transparent", 4, 21,
       {{"USER fu", "230 fw ok"}, {"USER u", "331 pw"}, {"PASS p", "230 in"}}, true},
      {"USER with no logon", 5, 21, {{"USER u@files.example.org", "331 pw"}, {"PASS p", "230 in"}}, true},
      {"USER FireID@Remotehost", 6, 21,
       {{"USER fu@files.example.org", "331 fw pw"}, {"PASS fp", "230 fw ok"}, {"USER u", "331 pw"}, {"PASS p", "230 in"}},
       true},
      {"USER RemoteID@remoteHost fire ID", 7, 21,
       {{"USER u@files.example.org fu", "331 pw"}, {"PASS p", "230 in"}}, true},
      {"USER RemoteID@remoteHost fire ID answered 2xx", 7, 21, {{"USER u@files.example.org fu", "230 odd"}}, false},
      {"USER remoteID@fireID@remoteHost", 8, 21,
       {{"USER u@fu@files.example.org", "331 pw"}, {"PASS p@fp", "230 in"}}, true},
      {"4xx reply", 4, 21, {{"USER fu", "421 busy"}}, false},
  };
  for (const LogonCase& c : cases) {
    test::DialogueServer server;
    std::vector<test::DialogueServer::Step> steps = {Step::Send("220-Multi-line\r\n greeting\r\n220 ready\r\n")};
    for (const Exchange& e : c.exchanges) {
      steps.push_back(Step::Read());
      steps.push_back(Step::Send(std::string(e.reply) + "\r\n"));
    }
    server.Play(steps);
    FtpLogon logon;
    logon.host = c.type == 0 ? "127.0.0.1" : "files.example.org";
    logon.port = c.type == 0 ? server.Port() : c.remotePort;
    logon.user = "u";
    logon.password = "p";
    logon.account = "a";
    logon.firewallHost = "127.0.0.1";
    logon.firewallPort = server.Port();
    logon.firewallUser = "fu";
    logon.firewallPassword = "fp";
    logon.firewallType = c.type;
    CFtpClient ftp(ShortLimits());
    EXPECT_EQ(ftp.LogOnToServer(logon), c.loggedOn) << c.name;
    ftp.LogOffServer();
    std::vector<std::string> expected;
    for (const Exchange& e : c.exchanges) expected.push_back(e.command);
    auto lines = server.Lines();
    EXPECT_EQ(lines, expected) << c.name;
  }
}

TEST(FtpLogonTest, RefusedGreetingUnknownTypeAndNoServer) {
  {
    test::DialogueServer server;
    server.Play({Step::Send("421 too many users\r\n")});
    FtpLogon logon{"127.0.0.1", server.Port(), "u", "p"};
    CFtpClient ftp(ShortLimits());
    EXPECT_FALSE(ftp.LogOnToServer(logon));
    EXPECT_EQ(ftp.Reply(), "421 too many users");
    EXPECT_EQ(ftp.ReplyClass(), 4);
  }
  {
    FtpLogon logon{"127.0.0.1", test::ClosedPort(), "u", "p"};
    logon.firewallType = 9;
    CFtpClient ftp(ShortLimits());
    EXPECT_FALSE(ftp.LogOnToServer(logon));
    logon.firewallType = 0;
    EXPECT_FALSE(ftp.LogOnToServer(logon));
  }
}

// A PASV reply naming another host, a RETR reply without "(": the data still comes from the
// control connection's peer, the file arrives whole and no progress is reported.
TEST(FtpTransferFakeTest, PasvBounceIsNotFollowedAndUnknownSizeGivesNoProgress) {
  test::DialogueServer server;
  const std::string content = "patch bytes\x00\x01\x02 and more"s;
  const std::string port = std::to_string(server.DataPort() / 256) + "," + std::to_string(server.DataPort() % 256);
  server.Play({Step::Send("220 ready\r\n"), Step::Read(), Step::Send("230 in\r\n"), Step::Read(),
               Step::Send("200 binary\r\n"), Step::Read(),
               Step::Send("227 Entering Passive Mode (10,255,255,1," + port + ")\r\n"), Step::Read(),
               Step::AcceptData(), Step::Send("150 Opening data connection\r\n"), Step::SendData(content),
               Step::CloseData(), Step::Send("226 done\r\n")});
  test::ScratchDir dir;
  CFtpClient ftp(ShortLimits());
  ASSERT_TRUE(ftp.LogOnToServer(FtpLogon{"127.0.0.1", server.Port(), "u", "p"}));
  std::atomic<long long> progress{-7};
  FtpTransfer t{"dir/file.kvzb", (dir / "got").string(), true, true, 20, 79, &progress};
  EXPECT_TRUE(ftp.TransferFile(t));
  EXPECT_EQ(test::ReadFile(dir / "got"), content);
  EXPECT_EQ(progress.load(), -7);
  EXPECT_EQ(ftp.Counters().expectedSize.load(), -1);
  EXPECT_EQ(ftp.Counters().received.load(), static_cast<long long>(content.size()));
  EXPECT_EQ(server.Lines(), (std::vector<std::string>{"USER u", "TYPE I", "PASV", "RETR dir/file.kvzb"}));
}

TEST(FtpTransferFakeTest, FinalReplyMustBeClass2) {
  test::DialogueServer server;
  std::string port = server.DataPortText();
  server.Play({Step::Send("220 ready\r\n"), Step::Read(), Step::Send("230 in\r\n"), Step::Read(),
               Step::Send("200 binary\r\n"), Step::Read(),
               Step::Send("227 Entering Passive Mode (" + port + ")\r\n"), Step::Read(), Step::AcceptData(),
               Step::Send("150 Opening (5 bytes)\r\n"), Step::SendData("12345"), Step::CloseData(),
               Step::Send("426 connection closed; transfer aborted\r\n")});
  test::ScratchDir dir;
  CFtpClient ftp(ShortLimits());
  ASSERT_TRUE(ftp.LogOnToServer(FtpLogon{"127.0.0.1", server.Port(), "u", "p"}));
  EXPECT_FALSE(ftp.TransferFile(FtpTransfer{"f", (dir / "got").string(), true, true}));
  EXPECT_EQ(ftp.Reply(), "426 connection closed; transfer aborted");
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
  return bytes;
}

struct RealServer {
  RealServer(bool announceSize = true) : server(root.path(), "kvuser", "s3cret!", announceSize) {}
  test::ScratchDir root;
  test::FtpServer server;
  FtpLogon Logon() const { return FtpLogon{"127.0.0.1", server.Port(), "kvuser", "s3cret!"}; }
};

TEST(FtpTransferRealTest, DownloadsAndUploadsInPassiveAndActiveMode) {
  RealServer real;
  const std::string big = RandomBytes(3 * 1024 * 1024 + 17, 7);
  test::WriteFile(real.root / "big.bin", big);
  ASSERT_TRUE(real.server.Start()) << real.server.Log();
  test::ScratchDir local;
  for (const bool passive : {true, false}) {
    const std::string mode = passive ? "passive" : "active";
    CFtpClient ftp(ShortLimits());
    ASSERT_TRUE(ftp.LogOnToServer(real.Logon())) << ftp.Reply() << real.server.Log();
    std::atomic<long long> progress{0};
    const auto got = local / ("got-" + mode);
    ASSERT_TRUE(ftp.TransferFile(FtpTransfer{"big.bin", got.string(), passive, true, 20, 79, &progress}))
        << mode << " " << ftp.Reply() << real.server.Log();
    EXPECT_TRUE(test::ReadFile(got) == big) << mode;
    EXPECT_EQ(progress.load(), 99) << mode;
    EXPECT_EQ(ftp.Counters().expectedSize.load(), static_cast<long long>(big.size()));
    EXPECT_EQ(ftp.Counters().received.load(), static_cast<long long>(big.size()));

    const std::string up = RandomBytes(2 * 1024 * 1024 + 5, passive ? 11 : 12);
    test::WriteFile(local / "up.bin", up);
    ASSERT_TRUE(ftp.TransferFile(FtpTransfer{"up-" + mode + ".bin", (local / "up.bin").string(), passive, false}))
        << mode << " " << ftp.Reply();
    EXPECT_TRUE(test::ReadFile(real.root / ("up-" + mode + ".bin")) == up) << mode;
    ftp.LogOffServer();
  }
}

TEST(FtpTransferRealTest, MissingRemoteFileAndWrongPassword) {
  RealServer real(false);
  ASSERT_TRUE(real.server.Start()) << real.server.Log();
  test::ScratchDir local;
  {
    CFtpClient ftp(ShortLimits());
    ASSERT_TRUE(ftp.LogOnToServer(real.Logon()));
    EXPECT_FALSE(ftp.TransferFile(FtpTransfer{"absent.bin", (local / "a").string(), true, true}));
    EXPECT_EQ(ftp.ReplyClass(), 5);
    EXPECT_FALSE(ftp.TransferFile(FtpTransfer{"absent.bin", (local / "b").string(), false, true}));
    ftp.LogOffServer();
  }
  {
    FtpLogon logon = real.Logon();
    logon.password = "wrong";
    CFtpClient ftp(ShortLimits());
    EXPECT_FALSE(ftp.LogOnToServer(logon));
    EXPECT_EQ(ftp.ReplyClass(), 5);
  }
}

}  // namespace
}  // namespace kv::net
