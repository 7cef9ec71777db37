#pragma once
// What the desktop's media controls see of the player (MPRIS2), read from the engine, and the
// mapping of the play modes to MPRIS loop and shuffle states:
//   Continuous -> LoopStatus "None", RepeatAll -> "Playlist", RepeatTrack -> "Track",
//   Shuffle -> "None" with Shuffle on, Intro Scan -> "None".
// Texts are UTF-8 (the disc's titles are Windows-1252 in the database). No Qt.
// Player's thread only (it reads the engine).

#include <cstdint>
#include <optional>
#include <string>

#include "player/playback/player_engine.h"

namespace kv::desktop {

// The object path of a track: stable across runs for the same disc and track.
//   /org/kvcdplay/disc/<media identity, 8 hex digits>/track/<number>
std::string TrackObjectPath(std::int32_t mediaIdentity, int trackNumber);
// MPRIS's "no track" path.
inline constexpr char kNoTrackPath[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

std::string LoopStatusOf(playback::PlayMode mode);
// The play mode a LoopStatus asks for; nullopt for an unknown text.
std::optional<playback::PlayMode> PlayModeForLoopStatus(const std::string& loopStatus);

struct MprisTrack {
  std::string trackId = kNoTrackPath;
  std::string title;   // the track's title, or "Track %d"
  std::string album;   // the disc title
  std::string artist;  // the disc's artist
  int trackNumber = 0;         // on the disc, 1-based; 0 without a track
  std::int64_t lengthUs = 0;   // the track's length
  bool operator==(const MprisTrack&) const = default;
};

struct MprisState {
  std::string playbackStatus = "Stopped";  // "Playing", "Paused", "Stopped"
  std::string loopStatus = "None";
  bool shuffle = false;
  double volume = 0.0;   // "Volume" / 100
  bool audioDisc = false;  // can play, pause, seek, go next and previous
  MprisTrack track;
  bool operator==(const MprisState&) const = default;
};

MprisState ReadMprisState(playback::PlayerEngine& engine);
// The position in the current track.
std::int64_t PositionUs(const playback::PlayerEngine& engine);

}  // namespace kv::desktop
