/*
 * Maps typed characters and key-script names to player keys, and turns key presses, releases and
 * elapsed time into the engine's button calls. At most one key is held: Press releases the held
 * one first and holds the scan and volume keys, Tick sends their repeats, and Release ends them.
 * Next and Previous are clicks, pressed and released at once.
 */
#include "player/playback/player_keys.h"

#include "player/playback/player_engine.h"

namespace kv::playback {

std::optional<PlayerKey> KeyFromChar(char c) {
  // This relies on Track1..Track9 being consecutive in PlayerKey, so '4' gives Track1 + 3, that is
  // Track4.
  if (c >= '1' && c <= '9') return static_cast<PlayerKey>(static_cast<int>(PlayerKey::Track1) + (c - '1'));
  switch (c) {
    case '0':
      return PlayerKey::Track10;
    case '\r':
    case '\n':
    case ' ':
      return PlayerKey::PlayPause;
    case 's':
      return PlayerKey::Stop;
    case 'e':
      return PlayerKey::Eject;
    case 'n':
      return PlayerKey::Next;
    case 'p':
      return PlayerKey::Previous;
    case '.':
      return PlayerKey::Over10;
    case 'm':
      return PlayerKey::PlayMode;
    case 't':
      return PlayerKey::TimeMode;
    case 'd':
      return PlayerKey::TitleMode;
    case 'c':
      return PlayerKey::CustomPlayList;
    case 'u':
      return PlayerKey::Mute;
    case 'q':
      return PlayerKey::Quit;
    default:
      return std::nullopt;
  }
}

std::optional<PlayerKey> KeyFromName(const std::string& name) {
  if (name == "right") return PlayerKey::ScanForward;
  if (name == "left") return PlayerKey::ScanBackward;
  if (name == "up") return PlayerKey::VolumeUp;
  if (name == "down") return PlayerKey::VolumeDown;
  if (name == "enter" || name == "space") return PlayerKey::PlayPause;
  return std::nullopt;
}

namespace {

// Only these keys are held after Press; the rest have nothing to release or repeat.
bool Repeats(PlayerKey key) {
  return key == PlayerKey::ScanBackward || key == PlayerKey::ScanForward || key == PlayerKey::VolumeUp ||
         key == PlayerKey::VolumeDown;
}

}  // namespace

bool KeyboardButtons::Press(PlayerKey key) {
  // Releasing the held key sends its release message before the new key acts.
  if (held_) Release(*held_);
  switch (key) {
    case PlayerKey::PlayPause:
      engine_.PlayPause();
      break;
    case PlayerKey::Stop:
      engine_.Stop();
      break;
    case PlayerKey::Eject:
      engine_.Eject();
      break;
    case PlayerKey::Next:
      // n is a click; the right arrow instead stays pressed until its Release.
      engine_.NextPressed();
      engine_.NextReleased();
      break;
    case PlayerKey::Previous:
      engine_.PreviousPressed();
      engine_.PreviousReleased();
      break;
    case PlayerKey::ScanBackward:
      engine_.PreviousPressed();
      break;
    case PlayerKey::ScanForward:
      engine_.NextPressed();
      break;
    case PlayerKey::VolumeUp:
      engine_.VolumeUp();
      break;
    case PlayerKey::VolumeDown:
      engine_.VolumeDown();
      break;
    case PlayerKey::Over10:
      engine_.Over10Button();
      break;
    case PlayerKey::PlayMode:
      engine_.ChangePlayMode();
      break;
    case PlayerKey::TimeMode:
      engine_.ChangeTimeMode();
      break;
    case PlayerKey::TitleMode:
      engine_.ChangeTitleMode();
      break;
    case PlayerKey::CustomPlayList:
      engine_.CustomPlayList();
      break;
    case PlayerKey::Mute:
      engine_.ToggleMute();
      break;
    case PlayerKey::Quit:
      // Quit is never held, so the Release that Tap sends after it does nothing.
      return false;
    default:  // the track buttons
      // Buttons 1..10 come from the offset from Track1, so Track10 gives 10.
      engine_.TrackButton(static_cast<int>(key) - static_cast<int>(PlayerKey::Track1) + 1);
      break;
  }
  if (Repeats(key)) {
    held_ = key;
    heldMs_ = 0;
  }
  return true;
}

void KeyboardButtons::Release(PlayerKey key) {
  // Any key but the held one is ignored, and held_ is cleared before the engine call.
  if (!held_ || *held_ != key) return;
  held_.reset();
  switch (key) {
    case PlayerKey::ScanBackward:
      engine_.PreviousReleased();
      break;
    case PlayerKey::ScanForward:
      engine_.NextReleased();
      break;
    case PlayerKey::VolumeUp:
    case PlayerKey::VolumeDown:
      engine_.VolumeReleased();
      break;
    default:
      break;
  }
}

bool KeyboardButtons::Tap(PlayerKey key) {
  bool go_on = Press(key);
  Release(key);
  return go_on;
}

void KeyboardButtons::Repeat(PlayerKey key) {
  switch (key) {
    case PlayerKey::ScanBackward:
      engine_.PreviousRepeat();
      break;
    case PlayerKey::ScanForward:
      engine_.NextRepeat();
      break;
    case PlayerKey::VolumeUp:
      // Each volume repeat is another step, the same call as the press.
      engine_.VolumeUp();
      break;
    case PlayerKey::VolumeDown:
      engine_.VolumeDown();
      break;
    default:
      break;
  }
}

void KeyboardButtons::Tick(int elapsedMs) {
  if (!held_) return;
  // A long tick catches up: a key held 550 ms and a tick of 250 make heldMs_ 800, with repeats at
  // 600, 700 and 800.
  const int before = heldMs_;
  heldMs_ += elapsedMs;
  // Repeats fall at 600, 700, 800 ... ms after the press.
  for (int at = 600; at <= heldMs_; at += 100)
    if (at > before) Repeat(*held_);
}

}  // namespace kv::playback
