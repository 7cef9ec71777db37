#pragma once
// The player on the session bus as an MPRIS2 media player, "org.mpris.MediaPlayer2.kvcdplay" at
// /org/mpris/MediaPlayer2, so the desktop's media keys, lock screen and panel widgets control it:
//   org.mpris.MediaPlayer2         Raise, Quit; Identity "Corvane KV-CDPlayer", DesktopEntry "kvcdplay"
//   org.mpris.MediaPlayer2.Player  Play, Pause, PlayPause, Stop, Next, Previous, Seek and
//                                  SetPosition within the track; PlaybackStatus, LoopStatus and
//                                  Shuffle (the play modes, see mpris_state.h), Volume ("Volume"),
//                                  Metadata, Position, the Can* flags
// PropertiesChanged is sent when what the desktop sees changed: EngineChanged() compares, and is
// called on every refresh the engine sends its view (no timer of its own). Next and Previous follow
// the panel buttons' click rules.
//
// User-interface thread only (the bus's calls are delivered there).

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

#include "player/desktop/mpris_state.h"

namespace kv::desktop {

inline constexpr char kMprisServiceName[] = "org.mpris.MediaPlayer2.kvcdplay";
inline constexpr char kMprisObjectPath[] = "/org/mpris/MediaPlayer2";

class MprisService final : public QObject {
  Q_OBJECT

 public:
  struct Window {
    std::function<void()> raise;  // show and bring forward the player window
    std::function<void()> quit;   // end the player as its window's close does
  };

  MprisService(playback::PlayerEngine& engine, Window window, QObject* parent = nullptr);
  ~MprisService() override;

  // Takes the name and exports the object; false (with `error`) when the bus or the name is not ours.
  bool Register(QDBusConnection bus, QString& error);
  // Sends PropertiesChanged for what changed since the last call.
  void EngineChanged();

  // What the interfaces do (the adaptors call these).
  playback::PlayerEngine& Engine() { return engine_; }
  const MprisState& State() const { return state_; }
  void Raise();
  void Quit();
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  void Next();
  void Previous();
  void Seek(qlonglong offsetUs);
  void SetPosition(const QString& trackId, qlonglong positionUs);
  void SetLoopStatus(const QString& loopStatus);
  void SetShuffle(bool shuffle);
  void SetVolume(double volume);

 signals:
  void Seeked(qlonglong positionUs);

 private:
  void Announce(const MprisState& before, const MprisState& after);

  playback::PlayerEngine& engine_;
  Window window_;
  MprisState state_;
  QDBusConnection bus_;
  bool registered_ = false;
};

}  // namespace kv::desktop
