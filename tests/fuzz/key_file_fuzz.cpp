// The user's association files (mimeapps.list, desktop entries) as any bytes: reading never fails,
// an edit reads back as written and a removal as gone, and an Exec argument we quote comes back whole.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/desktop_entry.h"
#include "player/app/key_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const char* group = "Default Applications";
  const char* key = "x-content/audio-cdda";

  app::FindKeyFileValue(text, group, key);
  app::SplitKeyFileList(text);
  const std::string set = app::SetKeyFileValue(text, group, key, std::string("kvcdplay.desktop;other.desktop;"));
  if (app::FindKeyFileValue(set, group, key) != "kvcdplay.desktop;other.desktop;") std::abort();
  const std::string removed = app::SetKeyFileValue(set, group, key, std::nullopt);
  if (app::FindKeyFileValue(removed, group, key)) std::abort();

  if (auto exec = app::FindKeyFileValue(text, "Desktop Entry", "Exec"))
    platform::SplitDesktopExec(platform::UnescapeDesktopEntryValue(*exec));
  platform::SplitDesktopExec(text);
  const std::string line = platform::DesktopEntryValue(platform::DesktopExecArgument(text) + " play %u");
  const auto args = platform::SplitDesktopExec(platform::UnescapeDesktopEntryValue(line));
  if (!args || args->size() != 3 || (*args)[0] != text || (*args)[1] != "play" || (*args)[2] != "%u") std::abort();
  return 0;
}
