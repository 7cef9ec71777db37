// The uninstaller's settings file on any bytes: the lookup and the argument split must not crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "install/registration.h"
#include "install/uninstaller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto args = kv::install::FindProfileString(text, "uninstall", "args")) {
    for (const std::string& word : kv::install::SplitQuotedWords(*args))
      if (word.size() > args->size()) __builtin_trap();
  }
  return 0;
}
