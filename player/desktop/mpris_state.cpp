/*
 * Builds the MPRIS view of the engine as a plain MprisState value and converts between play modes
 * and LoopStatus texts. ReadMprisState reads the play status, mode and volume, plus the track's
 * id, titles and length, but the track fields are filled only for an audio disc with a valid
 * current position. Fields it does not fill keep the struct's defaults. PositionUs turns the
 * engine's elapsed minutes and seconds into microseconds.
 */
#include "player/desktop/mpris_state.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/string_table.h"

namespace kv::desktop {
namespace {

using playback::PlayMode;

constexpr int kUntitledTrackString = 48;  // "Track %d"
constexpr std::int64_t kMicroseconds = 1000000;

// Replaces the first "%d" of the table text with the number; a text without one is returned
// unchanged.
std::string UntitledTrack(int number) {
  std::string text = platform::LoadString(kUntitledTrackString);
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return text;
}

}  // namespace

std::string TrackObjectPath(std::int32_t mediaIdentity, int trackNumber) {
  char path[96];
  // The unsigned cast prints negative identities as two's complement: identity -2 and track 3 give
  // /org/kvcdplay/disc/FFFFFFFE/track/3.
  std::snprintf(path, sizeof path, "/org/kvcdplay/disc/%08X/track/%d", static_cast<std::uint32_t>(mediaIdentity),
                trackNumber);
  return path;
}

std::string LoopStatusOf(PlayMode mode) {
  switch (mode) {
    case PlayMode::RepeatAll:
      return "Playlist";
    case PlayMode::RepeatTrack:
      return "Track";
    // Continuous, Shuffle and every other mode all read as None.
    default:
      return "None";
  }
}

std::optional<PlayMode> PlayModeForLoopStatus(const std::string& loopStatus) {
  // "None" maps to Continuous; SetLoopStatus decides whether that is applied.
  if (loopStatus == "None") return PlayMode::Continuous;
  if (loopStatus == "Playlist") return PlayMode::RepeatAll;
  if (loopStatus == "Track") return PlayMode::RepeatTrack;
  return std::nullopt;
}

MprisState ReadMprisState(playback::PlayerEngine& engine) {
  MprisState state;
  // A paused engine reads as Paused whatever Playing says, because the Paused test comes after
  // Playing && !Paused.
  state.playbackStatus = engine.Playing() && !engine.Paused() ? "Playing" : engine.Paused() ? "Paused" : "Stopped";
  state.loopStatus = LoopStatusOf(engine.Mode());
  state.shuffle = engine.Mode() == PlayMode::Shuffle;
  // Without a volume control the volume stays 0.0.
  if (const playback::VolumeControl* volume = engine.Volume()) state.volume = volume->Level() / 100.0;
  state.audioDisc = engine.AudioDisc();
  const db::CDisqueObject& disc = engine.Disc();
  const int index = engine.PositionTrack();
  // A current index and an in-range position track are both required; otherwise the track keeps
  // its no-track default.
  if (state.audioDisc && engine.CurrentIndex() >= 0 && index >= 0 && index < disc.TrackCount()) {
    const db::CTrackObject& track = disc.Tracks[static_cast<std::size_t>(index)];
    state.track.trackNumber = index + 1;
    state.track.trackId = TrackObjectPath(disc.InternalId, index + 1);
    state.track.title = platform::AnsiToUtf8(track.Title.empty() ? UntitledTrack(index + 1) : track.Title);
    state.track.album = platform::AnsiToUtf8(disc.Title);
    state.track.artist = platform::AnsiToUtf8(disc.Artist);
    // Whole seconds only: LengthSeconds 205 gives 205 000 000 µs, and the length's frames are
    // dropped.
    state.track.lengthUs = static_cast<std::int64_t>(track.LengthSeconds) * kMicroseconds;
  }
  return state;
}

std::int64_t PositionUs(const playback::PlayerEngine& engine) {
  // Example: 2 minutes 5 seconds gives 125 000 000.
  return (static_cast<std::int64_t>(engine.ElapsedMinutes()) * 60 + engine.ElapsedSeconds()) * kMicroseconds;
}

}  // namespace kv::desktop
