// MPRIS2 on a private session bus (the test runs under dbus-run-session, see CMakeLists.txt),
// driven from outside with busctl and watched with dbus-monitor: the transport, Metadata after a
// track change, LoopStatus and Shuffle against the play modes both ways, Seek and SetPosition,
// Volume, Raise and Quit, and the PropertiesChanged signal. The player is the real engine on a
// simulated drive; its view tells the service of every refresh, as the window's view does.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>

#include "player/desktop/mpris_service.h"
#include "tests/desktop/desktop_fixture.h"

namespace kv::desktop {
namespace {

using playback::PlayMode;

// The well-known bus name, object path and player interface that every busctl call below
// addresses; the root interface "org.mpris.MediaPlayer2" is spelled out where it is used.
constexpr char kService[] = "org.mpris.MediaPlayer2.kvcdplay";
constexpr char kPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayer[] = "org.mpris.MediaPlayer2.Player";

// Waits in the event loop (the service answers the bus from there) until `process` ends.
bool Finish(QProcess& process, int ms = 10000) {
  // A process that has already ended returns true at once. Otherwise a local event loop runs so
  // the service in this same process can answer busctl while the test waits. The loop stops on
  // `finished` or after `ms`, and the result tells whether the process ended in time.
  if (process.state() == QProcess::NotRunning) return true;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return process.state() == QProcess::NotRunning;
}

// Runs the event loop for `ms` milliseconds so queued bus traffic and the monitor's output can
// arrive.
void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// busctl on the session bus; its JSON answer ("data" of it), or a failed test.
QJsonValue Busctl(const QStringList& args) {
  // `--user` selects the session bus, which under dbus-run-session is the private one.
  // `--json=short` makes each answer a single JSON object.
  QProcess busctl;
  busctl.start(QStringLiteral("busctl"), QStringList{QStringLiteral("--user"), QStringLiteral("--json=short"), QStringLiteral("--")} + args);
  // Failures are reported with EXPECT rather than ASSERT, so the caller still gets a value and the
  // test goes on.
  EXPECT_TRUE(busctl.waitForStarted()) << "busctl";
  EXPECT_TRUE(Finish(busctl)) << args.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(busctl.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString() << "\n"
                                  << busctl.readAllStandardError().toStdString();
  const QByteArray out = busctl.readAllStandardOutput();
  // Calls with no reply, such as set-property and void methods, print nothing; those give a null
  // value.
  if (out.trimmed().isEmpty()) return {};
  return QJsonDocument::fromJson(out).object().value(QStringLiteral("data"));
}

// Reads one property of the Player interface, e.g. Get("Volume") gives 0.7 after SetUp.
QJsonValue Get(const char* property) {
  return Busctl({QStringLiteral("get-property"), QString::fromLatin1(kService), QString::fromLatin1(kPath),
                 QString::fromLatin1(kPlayer), QString::fromLatin1(property)});
}

// `type` is the D-Bus signature busctl needs before the value: "s" for LoopStatus, "b" for
// Shuffle, "d" for Volume.
void Set(const char* property, const char* type, const QString& value) {
  Busctl({QStringLiteral("set-property"), QString::fromLatin1(kService), QString::fromLatin1(kPath),
          QString::fromLatin1(kPlayer), QString::fromLatin1(property), QString::fromLatin1(type), value});
}

// `args` starts with a signature followed by the values, e.g. {"ox", track, "30000000"} for
// SetPosition's object path and 64-bit offset.
void Call(const char* interface, const char* method, const QStringList& args = {}) {
  Busctl(QStringList{QStringLiteral("call"), QString::fromLatin1(kService), QString::fromLatin1(kPath),
                     QString::fromLatin1(interface), QString::fromLatin1(method)} +
         args);
}

// The value of `key` in a Metadata answer.
QJsonValue Field(const QJsonValue& metadata, const char* key) {
  // busctl shows each entry of the a{sv} map as an object with "type" and "data"; only "data" is
  // kept.
  return metadata.toObject().value(QString::fromLatin1(key)).toObject().value(QStringLiteral("data"));
}

void CallPlayer(const char* method, const QStringList& args = {}) { Call(kPlayer, method, args); }

// The view the engine refreshes: it tells the service, as the player window's view does.
class ForwardingView final : public playback::PlayerView {
 public:
  // Stays null until SetUp has registered the service, so engine refreshes before that reach
  // nothing.
  MprisService* service = nullptr;
  void Refresh(const playback::DisplayState&, unsigned) override {
    if (service) service->EngineChanged();
  }
  bool IsCompact() const override { return false; }
};

// PlayerParts supplies the in-memory settings, the simulated drives and the engine parts;
// ::testing::Test makes it a fixture.
struct MprisTest : ::testing::Test, testing::PlayerParts {
  void SetUp() override {
    // Skipped unless the private-bus environment is set, so a run outside it never claims the name
    // on the user's real session bus.
    if (!std::getenv("KVCD_PRIVATE_BUS")) GTEST_SKIP() << "runs on a private bus only: see tests/desktop/CMakeLists.txt";
    // Volume is set before the core is made, so VolumeRaiseQuitAndIdentity starts from level 70,
    // read on the bus as 0.7.
    session->Change([](settings::Settings& s) { s.volume = 70; });
    core = MakeCore(view);
    ASSERT_TRUE(Engine().AudioDisc());
    // Every test starts from PlaybackStatus "Stopped" on the first track of the five-track disc in
    // /dev/sr0.
    Engine().Stop();
    // Raise and Quit only bump counters here, so VolumeRaiseQuitAndIdentity can check that each
    // arrived exactly once.
    service = std::make_unique<MprisService>(Engine(),
                                             MprisService::Window{[this] { ++raised; }, [this] { ++quitted; }});
    view.service = service.get();
    QString busError;
    ASSERT_TRUE(service->Register(QDBusConnection::sessionBus(), busError)) << busError.toStdString();
  }
  // `service` is declared after `core` and so is destroyed first. Clearing the pointer keeps a
  // refresh during the core's teardown from reaching a destroyed service.
  void TearDown() override { view.service = nullptr; }
  playback::PlayerEngine& Engine() { return core->Engine(); }

  ForwardingView view;
  std::unique_ptr<app::PlayerCore> core;
  std::unique_ptr<MprisService> service;
  int raised = 0;
  int quitted = 0;
};

TEST_F(MprisTest, TransportAndPlaybackStatus) {
  EXPECT_EQ(Get("PlaybackStatus").toString(), QStringLiteral("Stopped"));
  EXPECT_TRUE(Get("CanPlay").toBool());
  EXPECT_TRUE(Get("CanControl").toBool());
  struct Step {
    const char* method;
    const char* status;
  };
  // Pause when stopped stays "Stopped", and Pause when paused stays "Paused". Each step is checked
  // on the bus and against the engine's own state.
  const Step steps[] = {{"PlayPause", "Playing"}, {"PlayPause", "Paused"}, {"Play", "Playing"},
                        {"Pause", "Paused"},      {"Pause", "Paused"},     {"PlayPause", "Playing"},
                        {"Stop", "Stopped"},      {"Pause", "Stopped"},    {"Play", "Playing"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.method);
    CallPlayer(s.method);
    EXPECT_EQ(Get("PlaybackStatus").toString(), QString::fromLatin1(s.status));
    EXPECT_EQ(Engine().Playing() && !Engine().Paused(), std::string(s.status) == "Playing");
  }
}

TEST_F(MprisTest, MetadataFollowsTheTrack) {
  // Titles as the database keeps them: Windows-1252.
  Engine().Disc().Title = "Caf\xe9 Songs";
  Engine().Disc().Artist = "Les Amis";
  Engine().Disc().Tracks[1].Title = "Second \x96 Live";
  CallPlayer("Play");
  QJsonValue m = Get("Metadata");
  // The track id is built from InternalId as eight zero-padded hex digits, e.g. 0x1a2b becomes
  // /org/kvcdplay/disc/00001a2b.
  const QString disc = QStringLiteral("/org/kvcdplay/disc/%1")
                           .arg(static_cast<quint32>(Engine().Disc().InternalId), 8, 16, QLatin1Char('0'));
  EXPECT_EQ(Field(m, "xesam:trackNumber").toInt(), 1);
  // Track 1 has no stored title, so its default name is what shows.
  EXPECT_EQ(Field(m, "xesam:title").toString(), QStringLiteral("Track 1"));
  EXPECT_EQ(m.toObject().value(QStringLiteral("mpris:trackid")).toObject().value(QStringLiteral("type")).toString(),
            QStringLiteral("o"));

  CallPlayer("Next");
  m = Get("Metadata");
  auto data = [&m](const char* key) { return Field(m, key); };
  EXPECT_EQ(data("xesam:trackNumber").toInt(), 2);
  EXPECT_EQ(data("xesam:title").toString(), QString::fromUtf8("Second \u2013 Live"));
  EXPECT_EQ(data("xesam:album").toString(), QString::fromUtf8("Caf\u00e9 Songs"));
  EXPECT_EQ(data("xesam:artist").toArray().first().toString(), QStringLiteral("Les Amis"));
  // Lengths are in microseconds: the simulated tracks are 200 s, giving 200e6.
  EXPECT_EQ(data("mpris:length").toDouble(), 200e6);
  // Compared in upper case, so the case of the hex digits and of "track" does not decide the
  // result.
  EXPECT_EQ(data("mpris:trackid").toString().toUpper(), (disc + QStringLiteral("/TRACK/2")).toUpper());
  // The same track of the same disc keeps its id.
  EXPECT_EQ(Get("Metadata"), m);

  // Previous within the first seconds goes to the track before.
  CallPlayer("Previous");
  EXPECT_EQ(Field(Get("Metadata"), "xesam:trackNumber").toInt(), 1);
}

TEST_F(MprisTest, LoopStatusAndShuffleAreThePlayModes) {
  struct Case {
    const char* property;
    const char* type;
    const char* value;
    PlayMode mode;
  };
  // From the desktop to the player.
  const Case set[] = {
      {"LoopStatus", "s", "Playlist", PlayMode::RepeatAll}, {"LoopStatus", "s", "Track", PlayMode::RepeatTrack},
      {"LoopStatus", "s", "None", PlayMode::Continuous},    {"Shuffle", "b", "true", PlayMode::Shuffle},
      {"LoopStatus", "s", "None", PlayMode::Shuffle},       {"Shuffle", "b", "false", PlayMode::Continuous},
      {"Shuffle", "b", "false", PlayMode::Continuous},      {"LoopStatus", "s", "Bogus", PlayMode::Continuous},
      {"LoopStatus", "s", "Track", PlayMode::RepeatTrack},  {"Shuffle", "b", "true", PlayMode::Shuffle},
  };
  // Each row follows from the one before. LoopStatus "None" while shuffling keeps Shuffle. Shuffle
  // false from Continuous stays Continuous. "Bogus" changes nothing.
  for (const Case& c : set) {
    SCOPED_TRACE(std::string(c.property) + " = " + c.value);
    Set(c.property, c.type, QString::fromLatin1(c.value));
    EXPECT_EQ(Engine().Mode(), c.mode);
  }
  // From the player to the desktop.
  struct Shown {
    PlayMode mode;
    const char* loop;
    bool shuffle;
  };
  // IntroScan is shown as "None" and not shuffled.
  for (const Shown& s : {Shown{PlayMode::Continuous, "None", false}, Shown{PlayMode::RepeatAll, "Playlist", false},
                         Shown{PlayMode::RepeatTrack, "Track", false}, Shown{PlayMode::Shuffle, "None", true},
                         Shown{PlayMode::IntroScan, "None", false}}) {
    SCOPED_TRACE(static_cast<int>(s.mode));
    Engine().SetPlayMode(s.mode);
    EXPECT_EQ(Get("LoopStatus").toString(), QString::fromLatin1(s.loop));
    EXPECT_EQ(Get("Shuffle").toBool(), s.shuffle);
  }
}

TEST_F(MprisTest, SeekAndSetPositionStayInTheTrack) {
  CallPlayer("Play");
  const QString track = Field(Get("Metadata"), "mpris:trackid").toString();
  // Positions are in microseconds: 30 s, then a 10 s seek gives 40 s, then a −60 s seek clamps at
  // 0.
  CallPlayer("SetPosition", {QStringLiteral("ox"), track, QStringLiteral("30000000")});
  EXPECT_EQ(Get("Position").toDouble(), 30e6);
  CallPlayer("Seek", {QStringLiteral("x"), QStringLiteral("10000000")});
  EXPECT_EQ(Get("Position").toDouble(), 40e6);
  CallPlayer("Seek", {QStringLiteral("x"), QStringLiteral("-60000000")});
  EXPECT_EQ(Get("Position").toDouble(), 0);
  // Out of date or out of the track: nothing moves.
  CallPlayer("SetPosition", {QStringLiteral("ox"), QStringLiteral("/org/kvcdplay/disc/00000000/track/1"),
                             QStringLiteral("50000000")});
  // 900 s lies beyond the 200 s track and −1 before its start. These two calls and the one with
  // the all-zero disc id must all leave the position and the track unchanged.
  CallPlayer("SetPosition", {QStringLiteral("ox"), track, QStringLiteral("900000000")});
  CallPlayer("SetPosition", {QStringLiteral("ox"), track, QStringLiteral("-1")});
  EXPECT_EQ(Get("Position").toDouble(), 0);
  EXPECT_EQ(Engine().CurrentIndex(), 0);
  // Past the end is the next track.
  CallPlayer("Seek", {QStringLiteral("x"), QStringLiteral("250000000")});
  EXPECT_EQ(Engine().CurrentIndex(), 1);
}

TEST_F(MprisTest, VolumeRaiseQuitAndIdentity) {
  EXPECT_DOUBLE_EQ(Get("Volume").toDouble(), 0.7);
  Set("Volume", "d", QStringLiteral("0.4"));
  EXPECT_EQ(Engine().Volume()->Level(), 40);
  EXPECT_DOUBLE_EQ(Get("Volume").toDouble(), 0.4);
  // A value above 1.0 clamps to the top level, 100.
  Set("Volume", "d", QStringLiteral("3"));
  EXPECT_EQ(Engine().Volume()->Level(), 100);
  Call("org.mpris.MediaPlayer2", "Raise");
  Call("org.mpris.MediaPlayer2", "Quit");
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(quitted, 1);
  EXPECT_EQ(Busctl({QStringLiteral("get-property"), QString::fromLatin1(kService), QString::fromLatin1(kPath),
                    QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")})
                .toString(),
            QStringLiteral("Corvane KV-CDPlayer"));
}

TEST_F(MprisTest, ChangesAreSignalled) {
  QProcess monitor;
  // Merged channels let one readAll collect everything the monitor prints.
  monitor.setProcessChannelMode(QProcess::MergedChannels);
  monitor.start(QStringLiteral("dbus-monitor"),
                {QStringLiteral("--session"),
                 QStringLiteral("type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'"),
                 QStringLiteral("type='signal',interface='org.kvcd.Test'")});
  ASSERT_TRUE(monitor.waitForStarted());
  QByteArray seen;
  // Polls up to 200 times 25 ms, about five seconds, adding output to `seen` until `text` shows
  // up.
  auto waitFor = [&](const QByteArray& text) {
    for (int i = 0; i < 200 && !seen.contains(text); ++i) {
      Spin(25);
      seen += monitor.readAll();
    }
    return seen.contains(text);
  };
  // The monitor listens once it sees a signal of ours.
  bool listening = false;
  // dbus-monitor may not have its match rules in place yet. The marker signal is resent every 50
  // ms, up to 40 times, until the monitor prints it; signals sent after that are known to be
  // caught.
  for (int i = 0; i < 40 && !listening; ++i) {
    QDBusConnection::sessionBus().send(
        QDBusMessage::createSignal(QStringLiteral("/marker"), QStringLiteral("org.kvcd.Test"), QStringLiteral("Ready")));
    Spin(50);
    seen += monitor.readAll();
    listening = seen.contains("member=Ready");
  }
  ASSERT_TRUE(listening) << seen.toStdString();

  // A change made at the player (its panel, a key) reaches the desktop.
  Engine().SetPlayMode(PlayMode::RepeatTrack);
  EXPECT_TRUE(waitFor("\"LoopStatus\"")) << seen.toStdString();
  EXPECT_TRUE(waitFor("string \"Track\"")) << seen.toStdString();
  EXPECT_TRUE(seen.contains("string \"org.mpris.MediaPlayer2.Player\"")) << seen.toStdString();
  Engine().Play();
  EXPECT_TRUE(waitFor("\"PlaybackStatus\"")) << seen.toStdString();
  // Only what follows Next counts: the metadata of the second track.
  seen.clear();
  // Press and release together, as a key would, move to the second track.
  Engine().NextPressed();
  Engine().NextReleased();
  EXPECT_TRUE(waitFor("\"Metadata\"")) << seen.toStdString();
  EXPECT_TRUE(waitFor("/track/2\"")) << seen.toStdString();
  // Killing the monitor and then waiting lets the process end before the QProcess is destroyed.
  monitor.kill();
  Finish(monitor);
}

}  // namespace
}  // namespace kv::desktop
