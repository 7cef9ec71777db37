// Two real players: the first start listens, later starts hand their command lines over.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "player/app/single_instance.h"
#include "tests/startup/peer_process.h"
#include "tests/support/test_support.h"
#include "tools/demodisc/demo_disc.h"

namespace kv::test {
namespace {

using namespace std::chrono_literals;

struct TwoPlayersTest : ::testing::Test {
  TwoPlayersTest() {
    std::string error;
    // Two discs that differ: four tracks, and six.
    EXPECT_TRUE(demodisc::WriteDemoDisc(discs.path(), "first", {750, 750, 750, 750}, error)) << error;
    EXPECT_TRUE(demodisc::WriteDemoDisc(discs.path(), "second", {600, 600, 600, 600, 600, 600}, error)) << error;
  }
  std::string Disc(const std::string& name) const { return (discs / (name + ".cue")).string(); }
  std::unique_ptr<PeerProcess> Start(const std::vector<std::string>& args,
                                     const std::vector<std::string>& environment = {}) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
    env.insert(env.end(), environment.begin(), environment.end());
    return std::make_unique<PeerProcess>(KVCD_STARTUP_PEER, args, env);
  }
  // A second start: it must hand over and end at once, without a window.
  void HandOver(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    auto second = Start(args, environment);
    EXPECT_TRUE(second->WaitFor("handed-over", 10s)) << "the second start did not find the first";
    EXPECT_EQ(second->Wait(), 0);
  }
  ScratchDir discs;
};

TEST_F(TwoPlayersTest, SecondStartChangesTheDiscAndTrackOfTheFirst) {
  auto first = Start({"play", Disc("first"), "2"});
  ASSERT_TRUE(first->WaitFor("ready"));
  ASSERT_TRUE(first->WaitFor("state " + Disc("first") + " 2")) << "the first start plays what it was asked";

  HandOver({"play", Disc("second"), "5"});
  EXPECT_EQ(first->WaitFor("served"), "served 0 play " + Disc("second") + " 5");
  EXPECT_EQ(first->WaitFor("state"), "state " + Disc("second") + " 5");

  // The same disc, another track: the track changes.
  HandOver({"play", Disc("second"), "3"});
  EXPECT_EQ(first->WaitFor("state"), "state " + Disc("second") + " 3");

  // No command line: the first only comes to the front.
  HandOver({}, {"XDG_ACTIVATION_TOKEN=token-of-the-desktop"});
  EXPECT_EQ(first->WaitFor("served"), "served 0 ");
  first->Drain(600ms);
  for (const std::string& line : first->Lines()) EXPECT_NE(line, "state " + Disc("second") + " 1") << "nothing played";
  EXPECT_EQ(first->Lines().back().rfind("state", 0), std::string::npos) << first->Lines().back();

  first->Signal(SIGTERM);
  EXPECT_TRUE(first->WaitFor("exit 1"));
  EXPECT_EQ(first->Wait(), 0);
}

TEST_F(TwoPlayersTest, TooLongCommandLineIsRefusedAndTheFirstGoesOn) {
  auto first = Start({"play", Disc("first"), "2"});
  ASSERT_TRUE(first->WaitFor("ready"));
  ASSERT_TRUE(first->WaitFor("state " + Disc("first") + " 2"));

  // 300 bytes: cut at the buffer it would name another file.
  std::string longPath = discs.str() + "/" + std::string(288 - discs.str().size(), 'x') + ".cue";
  ASSERT_EQ(("play " + longPath + " 3").size(), 300u);
  HandOver({"play", longPath, "3"});
  EXPECT_EQ(first->WaitFor("error"), std::string("error ") + app::kSecondStartTooLongText);
  EXPECT_EQ(first->WaitFor("served"), "served 1 play " + longPath.substr(0, 194)) << "received cut, and said so";

  // Unharmed: still on its disc, and the next second start is served.
  HandOver({"play", Disc("second"), "4"});
  EXPECT_EQ(first->WaitFor("state"), "state " + Disc("second") + " 4");
  for (const std::string& line : first->Lines()) {
    const bool state = line.rfind("state", 0) == 0;
    EXPECT_FALSE(state && line.find(std::string(150, 'x')) != std::string::npos) << line;
  }
}

TEST_F(TwoPlayersTest, StaleSocketOfAKilledPlayerDoesNotStopTheNextStart) {
  auto killed = Start({"play", Disc("first")});
  ASSERT_TRUE(killed->WaitFor("ready"));
  killed->Signal(SIGKILL);
  EXPECT_EQ(killed->Wait(), -1);
  const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/KVCDPlayer25Class";
  ASSERT_TRUE(std::filesystem::exists(socket)) << "a killed player leaves its socket behind";

  auto next = Start({"play", Disc("second"), "2"});
  ASSERT_TRUE(next->WaitFor("ready")) << "the new start is the first one again";
  HandOver({"play", Disc("first"), "3"});
  EXPECT_EQ(next->WaitFor("state " + Disc("first")), "state " + Disc("first") + " 3");
}

// Tests run as root: the other user is a child that drops to nobody.
TEST_F(TwoPlayersTest, ConnectionOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // A folder the other user may enter, so that only the peer check stands in the way.
  std::string folder = "/tmp/kvcd-peer-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const std::string socket = folder + "/KVCDPlayer25Class";
  {
    auto first = Start({"play", Disc("first"), "2"}, {"XDG_RUNTIME_DIR=" + folder});
    ASSERT_TRUE(first->WaitFor("ready"));
    ASSERT_TRUE(first->WaitFor("state " + Disc("first") + " 2"));
    ASSERT_EQ(::chmod(socket.c_str(), 0777), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      // Reaching the socket is what counts: the player may close the connection before the bytes
      // are all sent.
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(1);
      const std::string line = "play " + Disc("second") + " 3";
      [[maybe_unused]] ssize_t sent = ::send(fd, line.c_str(), line.size() + 1, MSG_NOSIGNAL);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the other user did not reach the socket: status " << status;
    first->Drain(1500ms);
    for (const std::string& line : first->Lines()) EXPECT_EQ(line.rfind("served", 0), std::string::npos) << line;

    HandOver({"play", Disc("second"), "3"}, {"XDG_RUNTIME_DIR=" + folder});
    EXPECT_EQ(first->WaitFor("state"), "state " + Disc("second") + " 3") << "the player's own user still is";
  }
  std::filesystem::remove_all(folder);
}

// On a real X server: the second start's notification id reaches the first, which ends the
// notification and asks for its window to come to the front, and goes on serving.
TEST_F(TwoPlayersTest, OnAnXServerTheStartupIdIsHandedOn) {
  // A private X server; its display number comes on its standard output.
  PeerProcess xserver("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
  const std::optional<std::string> display = xserver.WaitFor("", 20s);
  ASSERT_TRUE(display && !display->empty()) << "Xvfb did not start";
  const std::vector<std::string> onX = {"QT_QPA_PLATFORM=xcb", "DISPLAY=:" + *display};
  auto first = Start({"play", Disc("first"), "2"}, onX);
  ASSERT_TRUE(first->WaitFor("ready"));
  // What the desktop would see on the root window: xev stands in for the window manager.
  PeerProcess desktop("/usr/bin/xev", {"-display", ":" + *display, "-root", "-event", "property", "-event",
                                       "substructure"});
  // It listens once it sees a property change of the root window.
  for (int attempt = 0; attempt < 50 && !desktop.WaitFor("    atom", 200ms); ++attempt) {
    PeerProcess poke("/usr/bin/xprop", {"-display", ":" + *display, "-root", "-f", "KVCD_LISTENING", "8s", "-set",
                                        "KVCD_LISTENING", "1"});
    poke.Wait();
  }

  std::vector<std::string> second = onX;
  second.push_back("DESKTOP_STARTUP_ID=launcher-7-host_TIME4242");
  HandOver({"play", Disc("second"), "3"}, second);
  EXPECT_EQ(first->WaitFor("served"), "served 0 play " + Disc("second") + " 3");
  EXPECT_EQ(first->WaitFor("state"), "state " + Disc("second") + " 3");
  // The notification ended, and the activation asked with the time of the user's action.
  EXPECT_TRUE(desktop.WaitFor("ClientMessage event", 5s));
  EXPECT_TRUE(desktop.WaitFor("    message_type", 5s));
  HandOver({}, second);
  EXPECT_EQ(first->WaitFor("served"), "served 0 ");
  desktop.Drain(500ms);
  std::string seen;
  for (const std::string& line : desktop.Lines()) seen += line + "\n";
  EXPECT_NE(seen.find("_NET_STARTUP_INFO_BEGIN"), std::string::npos) << seen;
  EXPECT_NE(seen.find("_NET_ACTIVE_WINDOW"), std::string::npos) << seen;

  first->Signal(SIGTERM);
  EXPECT_TRUE(first->WaitFor("exit 1"));
  EXPECT_EQ(first->Wait(), 0);
  xserver.Signal(SIGTERM);
  xserver.Wait();
}

TEST_F(TwoPlayersTest, SigtermRunsTheExitStepsThatSaveSettingsAndIndex) {
  const std::filesystem::path hive =
      std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Corvane" / "HKEY_CURRENT_USER.reg";
  const std::filesystem::path index = std::filesystem::path(std::getenv("KVCD_DATA_DIR")) / "KVCDPlay.dbi";
  auto first = Start({"play", Disc("first"), "2"});
  ASSERT_TRUE(first->WaitFor("ready"));
  // Another disc through a second start: it joins the drive list and becomes "CDROMUsed".
  HandOver({"play", Disc("second"), "3"});
  ASSERT_TRUE(first->WaitFor("state " + Disc("second") + " 3"));
  const std::string hiveBefore = std::filesystem::exists(hive) ? ReadFile(hive) : std::string();
  EXPECT_EQ(hiveBefore.find("\"CDROMUsed\""), std::string::npos) << "kept only at the exit";
  EXPECT_FALSE(std::filesystem::exists(index)) << "kept only at the exit";

  first->Signal(SIGTERM);
  EXPECT_TRUE(first->WaitFor("exit 1"));
  EXPECT_EQ(first->Wait(), 0) << "ended by its exit steps, not by the signal";
  EXPECT_NE(ReadFile(hive).find("\"CDROMUsed\"="), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(index));
  EXPECT_GT(std::filesystem::file_size(index), 0u);
}

}  // namespace
}  // namespace kv::test
