/*
 * Checks how a second start of the player hands its command line to the copy already running over
 * a Unix socket. The first copy listens (InstanceServer::Listen), a later start sends its text and
 * activation fields (SendToRunningCopy), and Serve passes each complete message to a callback once
 * poll says data is waiting. Covered here: where the socket lives, the private fallback folder,
 * cutting long texts, filtering activation fields, replacing a stale socket and removing it at
 * exit, incomplete connections, and peers of another user.
 */
#include "player/app/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tests/support/test_support.h"

namespace kv::app {
namespace {

// Polls up to 100 ms per round and calls Serve every round, even after a timeout. It stops once
// expected texts have arrived, so the wait is at most rounds × 100 ms, 5 s by default.
std::vector<std::string> ServeAll(InstanceServer& server, int expected, int rounds = 50) {
  std::vector<std::string> got;
  for (int round = 0; round < rounds && static_cast<int>(got.size()) < expected; ++round) {
    pollfd p{server.fd(), POLLIN, 0};
    ::poll(&p, 1, 100);
    server.Serve([&](const std::string& text) { got.push_back(text); });
  }
  return got;
}

TEST(SingleInstanceTest, SocketLivesInTheRuntimeFolder) {
  // The socket is the fixed name inside XDG_RUNTIME_DIR, which this test expects to be set.
  EXPECT_EQ(InstanceSocketPath(), std::string(std::getenv("XDG_RUNTIME_DIR")) + "/KVCDPlayer25Class");
}

// Without a runtime folder the socket goes to a folder in /tmp, where anyone could have made it first.
TEST(SingleInstanceTest, FallbackFolderMustBeOursAndClosed) {
  test::ScratchDir dir;
  const std::string fresh = (dir / "fresh").string();
  EXPECT_TRUE(MakePrivateFolder(fresh));
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  // Masking with 07777 also catches setuid, setgid and sticky bits, so the mode must be exactly
  // 0700.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  // An existing folder that is already ours and closed is accepted again.
  EXPECT_TRUE(MakePrivateFolder(fresh)) << "ours already";

  const std::string open = (dir / "open").string();
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  // The mode is set after mkdir because the umask could narrow what mkdir grants; this ensures
  // others really may enter.
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  EXPECT_FALSE(MakePrivateFolder(open)) << "others may enter";

  const std::string link = (dir / "link").string();
  // The link leads to an acceptable folder and is refused all the same.
  ASSERT_EQ(::symlink(fresh.c_str(), link.c_str()), 0);
  EXPECT_FALSE(MakePrivateFolder(link)) << "a link may lead anywhere";

  const std::string file = (dir / "file").string();
  test::WriteFile(file, "x");
  EXPECT_FALSE(MakePrivateFolder(file));

  // Only root can hand a folder to another uid, so this case runs only as root.
  if (::geteuid() == 0) {
    const std::string theirs = (dir / "theirs").string();
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(MakePrivateFolder(theirs)) << "another user's folder";
  }
}

TEST(SingleInstanceTest, SecondStartHandsItsCommandLineToTheFirst) {
  test::ScratchDir dir;
  const std::string path = (dir / "KVCDPlayer25Class").string();
  EXPECT_FALSE(SendToRunningCopy(path, "play /dev/sr0")) << "no copy runs yet";
  auto first = InstanceServer::Listen(path);
  ASSERT_NE(first, nullptr);
  // The socket is taken while the first server lives, so a second Listen gets nullptr.
  EXPECT_EQ(InstanceServer::Listen(path), nullptr) << "a second start does not listen";

  // Second starts from other processes.
  std::vector<std::string> lines = {"play E:\\Track02.cda", "", std::string(300, 'x')};
  for (const std::string& line : lines) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child uses _exit, so it leaves without running the test framework's teardown or exit
    // handlers copied from the parent.
    if (pid == 0) ::_exit(SendToRunningCopy(path, line) ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> got = ServeAll(*first, 3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "play E:\\Track02.cda");
  EXPECT_EQ(got[1], "") << "no command line: only raise the window";
  // 300 characters arrive as 199.
  EXPECT_EQ(got[2], std::string(199, 'x')) << "a long text is cut to the buffer";
}

// Same as ServeAll, but collects the whole SecondStart, activation and the cut flag included.
std::vector<SecondStart> ServeStarts(InstanceServer& server, int expected, int rounds = 50) {
  std::vector<SecondStart> got;
  for (int round = 0; round < rounds && static_cast<int>(got.size()) < expected; ++round) {
    pollfd p{server.fd(), POLLIN, 0};
    ::poll(&p, 1, 100);
    server.Serve([&](const SecondStart& start) { got.push_back(start); });
  }
  return got;
}

// Sends raw bytes as a second start would, then closes.
void SendRaw(const std::string& path, const std::string& bytes) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end the
  // test process.
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// The desktop's permission to raise a window travels after the command line; a text cut by the
// buffer says so, as the player must not act on it.
TEST(SingleInstanceTest, ActivationAndCutTextsReachTheFirst) {
  test::ScratchDir dir;
  const std::string path = (dir / "KVCDPlayer25Class").string();
  auto first = InstanceServer::Listen(path);
  ASSERT_NE(first, nullptr);
  // The table pins the limits: 199 characters pass whole, while 200 arrive as 199 with tooLong
  // set. A token holding a tab, or of 256 characters, is dropped while the other field is kept.
  struct Case {
    const char* what;
    std::string line;
    Activation sent;
    SecondStart expected;
  } cases[] = {
      {"both fields", "play E:\\Track02.cda", {"wl-token-1", "kwin-77-host_TIME4200"},
       {"play E:\\Track02.cda", false, {"wl-token-1", "kwin-77-host_TIME4200"}}},
      {"no command line, a token", "", {"t", ""}, {"", false, {"t", ""}}},
      {"199 characters fit", std::string(199, 'y'), {}, {std::string(199, 'y'), false, {}}},
      {"200 do not", std::string(200, 'y'), {}, {std::string(199, 'y'), true, {}}},
      {"a token with a control character is left out", "play /dev/sr0", {"bad\ttoken", "id"},
       {"play /dev/sr0", false, {"", "id"}}},
      {"a token too long is left out", "play /dev/sr0", {std::string(256, 't'), ""}, {"play /dev/sr0", false, {}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SendToRunningCopy(path, c.line, c.sent)) << c.what;
    // Each case sends once and serves until that one start arrives.
    const std::vector<SecondStart> got = ServeStarts(*first, 1);
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].commandLine, c.expected.commandLine) << c.what;
    EXPECT_EQ(got[0].tooLong, c.expected.tooLong) << c.what;
    EXPECT_EQ(got[0].activation, c.expected.activation) << c.what;
  }

  // What no second start of ours sends: unknown and unended fields, a flood after the zero byte.
  SendRaw(path, std::string("play /dev/sr0\0COLOR=red\0XDG_ACTIVATION_TOKEN=x", 46));
  std::vector<SecondStart> got = ServeStarts(*first, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].commandLine, "play /dev/sr0");
  EXPECT_EQ(got[0].activation, Activation{});
  // A 100000-byte flood after the zero byte still gives one start with its command line and no
  // activation.
  SendRaw(path, std::string("play /dev/sr1") + '\0' + std::string(100000, 'z'));
  got = ServeStarts(*first, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].commandLine, "play /dev/sr1");
  EXPECT_EQ(got[0].activation, Activation{});
}

TEST(SingleInstanceTest, ActivationComesFromTheEnvironment) {
  ::setenv("XDG_ACTIVATION_TOKEN", "wl-1", 1);
  ::setenv("DESKTOP_STARTUP_ID", "id\n", 1);
  // A startup id with a newline is dropped, while the token is kept.
  EXPECT_EQ(ActivationFromEnvironment(), (Activation{"wl-1", ""}));
  ::unsetenv("XDG_ACTIVATION_TOKEN");
  ::setenv("DESKTOP_STARTUP_ID", "gnome-shell-1_TIME9", 1);
  EXPECT_EQ(ActivationFromEnvironment(), (Activation{"", "gnome-shell-1_TIME9"}));
  ::unsetenv("DESKTOP_STARTUP_ID");
}

// A socket that is bound and then closed leaves its file behind with nothing listening, which
// Listen must take over.
TEST(SingleInstanceTest, StaleSocketIsReplacedAndRemovedAtExit) {
  test::ScratchDir dir;
  const std::string path = (dir / "KVCDPlayer25Class").string();
  {
    // A socket file left behind by a copy that crashed: bound, never listening.
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(stale);
  }
  {
    auto server = InstanceServer::Listen(path);
    ASSERT_NE(server, nullptr);
  }
  // Leaving the scope destroys the server, which removes the socket file.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SingleInstanceTest, ConnectionWithoutItsZeroByteIsNoSecondStart) {
  test::ScratchDir dir;
  const std::string path = (dir / "KVCDPlayer25Class").string();
  auto server = InstanceServer::Listen(path);
  ASSERT_NE(server, nullptr);
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The 8 bytes have no zero byte after them, and closing the connection ends the message
  // unfinished.
  ASSERT_EQ(::write(fd, "play D:\\", 8), 8);
  ::close(fd);
  // Five rounds give up after about half a second with nothing served.
  EXPECT_TRUE(ServeAll(*server, 1, 5).empty());
  ASSERT_TRUE(SendToRunningCopy(path, "play D:\\"));
  EXPECT_EQ(ServeAll(*server, 1), std::vector<std::string>{"play D:\\"}) << "the server goes on";
}

// A peer of another user is not a second start, even where the socket is reachable for it.
TEST(SingleInstanceTest, PeersOfAnotherUserAreRefused) {
  // Only root can switch the child to another user.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // mkdtemp fills in the X's in place, through the string's own buffer.
  std::string folder = "/tmp/kvcd-peer-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  ::chmod(folder.c_str(), 0777);
  const std::string path = folder + "/KVCDPlayer25Class";
  {
    auto server = InstanceServer::Listen(path);
    ASSERT_NE(server, nullptr);
    ::chmod(path.c_str(), 0777);  // only the peer check stands in the way now
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The group is set before the user; once the uid is no longer root, setgid would fail.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      ::_exit(SendToRunningCopy(path, "play /dev/sr0") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child's send succeeded, so the refusal happens on the server's side.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user reached the socket";
    // The server drops the other user's message and serves nothing.
    EXPECT_TRUE(ServeAll(*server, 1, 5).empty());
    ASSERT_TRUE(SendToRunningCopy(path, "play /dev/sr1"));
    EXPECT_EQ(ServeAll(*server, 1), std::vector<std::string>{"play /dev/sr1"});
  }
  // This folder is not a ScratchDir, so it is removed by hand.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kv::app
