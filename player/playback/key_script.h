#pragma once
// Key scripts for the terminal player: keys separated by commas, where "+Ns" or "+Nms" waits that
// much time of the player's clock and "<NAME>" presses a key for the time of the following wait,
// as holding it would. Example: "3,+2s,n,+5s,<right>,+4s,q". Names: right, left, up, down, enter,
// space; a single character is a key of the main window's keyboard (see player_keys.h).

#include <string>
#include <vector>

#include "player/playback/player_keys.h"

namespace kv::playback {

struct ScriptStep {
  enum class Kind { Tap, Hold, Wait };
  Kind kind;
  PlayerKey key = PlayerKey::Quit;  // Tap and Hold
  int waitMs = 0;                   // Wait
};

// Longest single wait accepted: a day.
constexpr int kMaxScriptWaitMs = 24 * 3600 * 1000;

// Parses a script; false with `error` naming the first bad item. Empty items are errors too.
bool ParseKeyScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace kv::playback
