#include "tools/kvcd/terminal_keys.h"

#include <optional>

namespace kv::kvcd {
namespace {

constexpr char kEscape = '\033';
// A sequence this long without its final byte is garbage, not a key still arriving.
constexpr size_t kLongestSequence = 32;

std::optional<playback::PlayerKey> ArrowKey(char final) {
  switch (final) {
    case 'A':
      return playback::PlayerKey::VolumeUp;
    case 'B':
      return playback::PlayerKey::VolumeDown;
    case 'C':
      return playback::PlayerKey::ScanForward;
    case 'D':
      return playback::PlayerKey::ScanBackward;
    default:
      return std::nullopt;
  }
}

enum class Scan { Complete, Incomplete, Broken };

// Reads the control sequence that starts at `start` (ESC [): its length, and whether it is a plain
// arrow key (no parameters, no intermediates).
Scan ScanCsi(const std::string& s, size_t start, size_t& length, std::optional<playback::PlayerKey>& key) {
  size_t i = start + 2;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;  // parameter bytes
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;  // intermediate bytes
  if (i >= s.size()) return i - start >= kLongestSequence ? Scan::Broken : Scan::Incomplete;
  if (s[i] < 0x40 || s[i] > 0x7E) {
    length = i - start;  // not a control sequence after all: resume at the odd byte
    return Scan::Broken;
  }
  length = i - start + 1;
  if (length == 3) key = ArrowKey(s[i]);
  return Scan::Complete;
}

}  // namespace

void ParseTerminalKeys(std::string& pending, std::vector<TerminalKey>& keys) {
  size_t i = 0;
  while (i < pending.size()) {
    if (pending[i] != kEscape) {
      if (auto key = playback::KeyFromChar(pending[i])) keys.push_back({*key, false});
      ++i;
      continue;
    }
    if (i + 1 >= pending.size()) {  // a lone Escape: nothing on this keyboard
      ++i;
      continue;
    }
    const char introducer = pending[i + 1];
    if (introducer == 'O') {  // ESC O x: arrows in application cursor mode, F1-F4
      if (i + 2 >= pending.size()) break;
      if (auto key = ArrowKey(pending[i + 2])) keys.push_back({*key, true});
      i += 3;
      continue;
    }
    if (introducer != '[') {  // Alt with a key: not a key of this player
      i += 2;
      continue;
    }
    size_t length = 0;
    std::optional<playback::PlayerKey> key;
    Scan scan = ScanCsi(pending, i, length, key);
    if (scan == Scan::Incomplete) break;
    if (scan == Scan::Broken && length == 0) length = pending.size() - i;
    if (key) keys.push_back({*key, true});
    i += length;
  }
  pending.erase(0, i);
}

bool HeldKeyGuess::Feed(const TerminalKey& key, long long nowMs) {
  if (key.holdable && state_ != State::Idle && key.key == key_) {
    lastMs_ = nowMs;
    if (state_ == State::Pending) {
      // Its first auto-repeat: the key is held, and has been since it went down.
      state_ = State::Held;
      if (!keys_.Press(key_)) return false;
      keys_.Tick(static_cast<int>(nowMs - pressMs_));
    }
    return true;
  }
  LetGo();
  if (!key.holdable) return keys_.Tap(key.key);
  state_ = State::Pending;
  key_ = key.key;
  pressMs_ = lastMs_ = nowMs;
  return true;
}

void HeldKeyGuess::Check(long long nowMs) {
  if (state_ == State::Pending && nowMs - pressMs_ > kFirstRepeatMs) LetGo();
  if (state_ == State::Held && nowMs - lastMs_ > kNextRepeatMs) LetGo();
}

void HeldKeyGuess::LetGo() {
  if (state_ == State::Pending) keys_.Tap(key_);
  if (state_ == State::Held) keys_.Release(key_);
  state_ = State::Idle;
}

}  // namespace kv::kvcd
