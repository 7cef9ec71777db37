/*
 * Turns a comma-separated script into ScriptSteps, one per item in order. An item starting with
 * "+" and longer than one character is a Wait. An item in angle brackets holds a named key, and a
 * single character taps a key. Any other item ends the parse with an error naming it.
 */
#include "player/playback/key_script.h"

namespace kv::playback {
namespace {

// "+Ns" / "+Nms" with N made of digits only; false when malformed or too long.
bool ParseWait(const std::string& item, int& ms) {
  // Digits start after the "+": no unit found, or a unit at position 1 (no digits), is malformed.
  size_t unit = item.find_first_not_of("0123456789", 1);
  if (unit == std::string::npos || unit == 1) return false;
  const std::string suffix = item.substr(unit);
  int scale;
  if (suffix == "s") {
    scale = 1000;
  } else if (suffix == "ms") {
    scale = 1;
  } else {
    return false;
  }
  long long value = 0;
  for (size_t i = 1; i < unit; ++i) {
    value = value * 10 + (item[i] - '0');
    // Checked after each digit, so an overlong number stops before it can overflow: "+86401s"
    // reaches 86401000 ms and fails.
    if (value * scale > kMaxScriptWaitMs) return false;
  }
  ms = static_cast<int>(value * scale);
  return true;
}

}  // namespace

bool ParseKeyScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  steps.clear();
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // An empty item (",," or a trailing comma), a lone "+" and "<>" all reach the single-character
    // branch and fail there.
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    ScriptStep step{ScriptStep::Kind::Tap};
    if (item.size() > 1 && item[0] == '+') {
      step.kind = ScriptStep::Kind::Wait;
      if (!ParseWait(item, step.waitMs)) {
        error = "bad wait '" + item + "' (use +Ns or +Nms)";
        return false;
      }
    } else if (item.size() > 2 && item.front() == '<' && item.back() == '>') {
      std::optional<PlayerKey> key = KeyFromName(item.substr(1, item.size() - 2));
      if (!key) {
        error = "unknown key name '" + item + "'";
        return false;
      }
      step.kind = ScriptStep::Kind::Hold;
      step.key = *key;
    } else {
      std::optional<PlayerKey> key = item.size() == 1 ? KeyFromChar(item[0]) : std::nullopt;
      if (!key) {
        error = "unknown key '" + item + "'";
        return false;
      }
      step.key = *key;
    }
    steps.push_back(step);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace kv::playback
