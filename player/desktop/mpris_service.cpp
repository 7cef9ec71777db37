/*
 * Implements the MPRIS2 service: it owns the two adaptors, registers them on a bus, turns bus
 * calls into engine calls and publishes changes as PropertiesChanged. A cached MprisState is the
 * baseline. EngineChanged rereads the engine and, only when the new state differs, hands both
 * states to Announce, which sends the differing properties in one signal. Each control method
 * calls the engine and then EngineChanged, so listeners see the effect without waiting for the
 * next view refresh.
 */
#include "player/desktop/mpris_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "platform/string_table.h"
#include "player/desktop/mpris_adaptors.h"

namespace kv::desktop {
namespace {

constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
// String table entry read by the root adaptor's Identity.
constexpr int kProgramNameString = 113;  // "Corvane KV-CDPlayer"
// Microseconds per second: MPRIS times are in microseconds, while the engine seeks in whole
// seconds.
constexpr qlonglong kMicroseconds = 1000000;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

QVariantMap MetadataMap(const MprisTrack& track) {
  QVariantMap map;
  map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(Text(track.trackId))));
  // A state without a track publishes only the no-track path, with no length, title or number.
  if (track.trackNumber == 0) return map;
  map.insert(QStringLiteral("mpris:length"), QVariant::fromValue(qlonglong(track.lengthUs)));
  map.insert(QStringLiteral("xesam:title"), Text(track.title));
  map.insert(QStringLiteral("xesam:album"), Text(track.album));
  // An empty disc artist leaves out both artist keys rather than sending a list holding one empty
  // name.
  if (!track.artist.empty()) {
    map.insert(QStringLiteral("xesam:artist"), QStringList{Text(track.artist)});
    map.insert(QStringLiteral("xesam:albumArtist"), QStringList{Text(track.artist)});
  }
  map.insert(QStringLiteral("xesam:trackNumber"), track.trackNumber);
  return map;
}

// ---- the service -----------------------------------------------------------------------------

MprisService::MprisService(playback::PlayerEngine& engine, Window window, QObject* parent)
    : QObject(parent),
      engine_(engine),
      window_(std::move(window)),
      state_(ReadMprisState(engine)),
      bus_(QStringLiteral("kvcdplay-unconnected")) {
  // Both adaptors are children of this object, so Qt deletes them with it; Register exports them
  // through ExportAdaptors.
  new MprisRootAdaptor(*this, this);
  auto* player = new MprisPlayerAdaptor(*this, this);
  // Needed because the player adaptor turns off automatic relaying of this object's signals.
  connect(this, &MprisService::Seeked, player, &MprisPlayerAdaptor::Seeked);
}

MprisService::~MprisService() {
  // A service that never registered still holds its placeholder connection and has nothing to
  // remove.
  if (!registered_) return;
  bus_.unregisterObject(QString::fromLatin1(kMprisObjectPath));
  bus_.unregisterService(QString::fromLatin1(kMprisServiceName));
}

bool MprisService::Register(QDBusConnection bus, QString& error) {
  if (!bus.isConnected()) {
    error = QStringLiteral("no session bus");
    return false;
  }
  // The object is exported before the name is taken, so a client that sees the name can already
  // reach the object.
  if (!bus.registerObject(QString::fromLatin1(kMprisObjectPath), this, QDBusConnection::ExportAdaptors)) {
    error = bus.lastError().message();
    return false;
  }
  if (!bus.registerService(QString::fromLatin1(kMprisServiceName))) {
    error = bus.lastError().message();
    // Undoes the export so that a failed Register leaves nothing on the bus.
    bus.unregisterObject(QString::fromLatin1(kMprisObjectPath));
    return false;
  }
  // Kept only on success; Announce and the destructor touch bus_ only when registered_ is set.
  bus_ = bus;
  registered_ = true;
  return true;
}

void MprisService::EngineChanged() {
  const MprisState now = ReadMprisState(engine_);
  // Equal states send nothing, so the frequent view refreshes cost only a read and a compare.
  if (now == state_) return;
  const MprisState before = state_;
  state_ = now;
  Announce(before, now);
}

void MprisService::Announce(const MprisState& before, const MprisState& after) {
  // The cache has already been updated by EngineChanged; only the signal is skipped.
  if (!registered_) return;
  QVariantMap changed;
  if (before.playbackStatus != after.playbackStatus)
    changed.insert(QStringLiteral("PlaybackStatus"), Text(after.playbackStatus));
  if (before.loopStatus != after.loopStatus) changed.insert(QStringLiteral("LoopStatus"), Text(after.loopStatus));
  if (before.shuffle != after.shuffle) changed.insert(QStringLiteral("Shuffle"), after.shuffle);
  if (before.volume != after.volume) changed.insert(QStringLiteral("Volume"), after.volume);
  // Any difference in the track, even its length alone, resends the whole Metadata map.
  if (before.track != after.track) changed.insert(QStringLiteral("Metadata"), MetadataMap(after.track));
  // The five Can* flags all follow audioDisc, so a single change updates them together.
  if (before.audioDisc != after.audioDisc) {
    for (const char* name : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek"})
      changed.insert(QString::fromLatin1(name), after.audioDisc);
  }
  if (changed.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kMprisObjectPath),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  // The arguments are the interface name, the changed values and an empty list of invalidated
  // names. Position never appears here; clients read it or learn it from Seeked.
  signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
  bus_.send(signal);
}

void MprisService::Raise() {
  if (window_.raise) window_.raise();
}

void MprisService::Quit() {
  if (window_.quit) window_.quit();
}

void MprisService::Play() {
  // Play on a paused player goes on where it paused.
  if (engine_.Paused()) {
    engine_.Pause();
  } else {
    engine_.Play();
  }
  EngineChanged();
}

void MprisService::Pause() {
  // The guard keeps Pause on a stopped or already paused player from reaching the engine, whose
  // Pause is also what resumes in Play above.
  if (engine_.Playing() && !engine_.Paused()) engine_.Pause();
  EngineChanged();
}

void MprisService::PlayPause() {
  engine_.PlayPause();
  EngineChanged();
}

void MprisService::Stop() {
  engine_.Stop();
  EngineChanged();
}

void MprisService::Next() {
  // A press immediately followed by a release is one click to the engine.
  engine_.NextPressed();
  engine_.NextReleased();
  EngineChanged();
}

void MprisService::Previous() {
  engine_.PreviousPressed();
  engine_.PreviousReleased();
  EngineChanged();
}

void MprisService::Seek(qlonglong offsetUs) {
  // Refreshes first so that the checks and the length below belong to the track playing now.
  EngineChanged();
  if (!state_.audioDisc || state_.track.trackNumber == 0) return;
  // Example: at 1:30 (90 000 000 µs) an offset of -100 000 000 gives -10 000 000, which is clamped
  // to 0. On a 200 s track, an offset of +110 000 000 reaches 200 000 000, the length, and goes to
  // Next.
  const qlonglong target = PositionUs(engine_) + offsetUs;
  // Past the end is the next track; before the start, the start.
  if (target >= state_.track.lengthUs) {
    Next();
    return;
  }
  // Integer division drops the fraction: a target of 90 500 000 µs seeks to second 90.
  engine_.SeekInTrack(static_cast<int>(std::max<qlonglong>(target, 0) / kMicroseconds));
  EngineChanged();
  // Reports the engine's position after the seek, in whole seconds, rather than the requested
  // value.
  emit Seeked(PositionUs(engine_));
}

void MprisService::SetPosition(const QString& trackId, qlonglong positionUs) {
  EngineChanged();
  // A position for another track than the current one is out of date: ignored.
  if (trackId != Text(state_.track.trackId) || state_.track.trackNumber == 0) return;
  // A negative position or one past the length does nothing; a position equal to the length is
  // accepted.
  if (positionUs < 0 || positionUs > state_.track.lengthUs) return;
  engine_.SeekInTrack(static_cast<int>(positionUs / kMicroseconds));
  EngineChanged();
  emit Seeked(PositionUs(engine_));
}

void MprisService::SetLoopStatus(const QString& loopStatus) {
  // An unknown text gives nullopt and is ignored without any signal.
  const std::optional<playback::PlayMode> mode = PlayModeForLoopStatus(loopStatus.toStdString());
  if (!mode) return;
  // "None" ends a repeat; it leaves shuffle (which MPRIS shows as no loop) as it is.
  if (loopStatus == QLatin1String("None") && engine_.Mode() != playback::PlayMode::RepeatAll &&
      engine_.Mode() != playback::PlayMode::RepeatTrack) {
    // The engine is left as it is; EngineChanged only reconciles the cache.
    EngineChanged();
    return;
  }
  // For "None" this is reached only from a repeat mode, which then becomes Continuous.
  engine_.SetPlayMode(*mode);
  EngineChanged();
}

void MprisService::SetShuffle(bool shuffle) {
  if (shuffle) {
    engine_.SetPlayMode(playback::PlayMode::Shuffle);
  } else if (engine_.Mode() == playback::PlayMode::Shuffle) {
    engine_.SetPlayMode(playback::PlayMode::Continuous);
  }
  EngineChanged();
}

void MprisService::SetVolume(double volume) {
  // NaN is rejected because clamp cannot order it into the range.
  if (std::isnan(volume)) return;
  // Example: 0.456 becomes 45.6 and rounds to 46; values above 1 or below 0 clamp to 100 or 0.
  engine_.SetVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
  EngineChanged();
}

// ---- the adaptors ----------------------------------------------------------------------------

MprisRootAdaptor::MprisRootAdaptor(MprisService& service, QObject* exported)
    : QDBusAbstractAdaptor(exported), service_(service) {}

QString MprisRootAdaptor::Identity() const {
  // The table text is in the ANSI code page and is converted to UTF-8 for the bus.
  return QString::fromStdString(platform::AnsiToUtf8(platform::LoadString(kProgramNameString)));
}

void MprisRootAdaptor::Raise() { service_.Raise(); }
void MprisRootAdaptor::Quit() { service_.Quit(); }

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService& service, QObject* exported)
    : QDBusAbstractAdaptor(exported), service_(service) {
  // The properties are sent by the service itself, with the interface name MPRIS asks for.
  setAutoRelaySignals(false);
}

// Property reads go to the engine rather than the cached state, so a read between refreshes sees
// the live value.
QString MprisPlayerAdaptor::PlaybackStatus() const { return Text(ReadMprisState(service_.Engine()).playbackStatus); }
QString MprisPlayerAdaptor::LoopStatus() const { return Text(ReadMprisState(service_.Engine()).loopStatus); }
void MprisPlayerAdaptor::SetLoopStatus(const QString& status) { service_.SetLoopStatus(status); }
bool MprisPlayerAdaptor::Shuffle() const { return ReadMprisState(service_.Engine()).shuffle; }
void MprisPlayerAdaptor::SetShuffle(bool shuffle) { service_.SetShuffle(shuffle); }
QVariantMap MprisPlayerAdaptor::Metadata() const { return MetadataMap(ReadMprisState(service_.Engine()).track); }
double MprisPlayerAdaptor::Volume() const { return ReadMprisState(service_.Engine()).volume; }
void MprisPlayerAdaptor::SetVolume(double volume) { service_.SetVolume(volume); }
// Computed live in whole seconds; it is never cached and never announced.
qlonglong MprisPlayerAdaptor::Position() const { return PositionUs(service_.Engine()); }
bool MprisPlayerAdaptor::CanUseDisc() const { return service_.Engine().AudioDisc(); }

void MprisPlayerAdaptor::Next() { service_.Next(); }
void MprisPlayerAdaptor::Previous() { service_.Previous(); }
void MprisPlayerAdaptor::Pause() { service_.Pause(); }
void MprisPlayerAdaptor::PlayPause() { service_.PlayPause(); }
void MprisPlayerAdaptor::Stop() { service_.Stop(); }
void MprisPlayerAdaptor::Play() { service_.Play(); }
void MprisPlayerAdaptor::Seek(qlonglong Offset) { service_.Seek(Offset); }
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  // The object path is compared as text with the trackId the service built.
  service_.SetPosition(TrackId.path(), Position);
}
void MprisPlayerAdaptor::OpenUri(const QString&) {}  // no URI schemes offered

}  // namespace kv::desktop
