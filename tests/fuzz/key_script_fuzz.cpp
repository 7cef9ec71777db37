// The key scripts of `kvcd play --keys`: any text parses or fails cleanly, and what parses stays in
// bounds (known keys, waits no longer than a day).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/playback/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<kv::playback::ScriptStep> steps;
  std::string error;
  if (kv::playback::ParseKeyScript(text, steps, error)) {
    for (const auto& step : steps) {
      if (step.kind == kv::playback::ScriptStep::Kind::Wait &&
          (step.waitMs < 0 || step.waitMs > kv::playback::kMaxScriptWaitMs))
        std::abort();
      if (static_cast<int>(step.key) < 0 || step.key > kv::playback::PlayerKey::Quit) std::abort();
    }
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
