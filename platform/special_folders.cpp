/*
 * Finds the desktop folder by reading XDG_DESKTOP_DIR from user-dirs.dirs under the XDG config
 * home, falling back to $HOME/Desktop. The file is read whole, up to 1 MiB, and scanned line by
 * line by a small parser that handles backslash escapes and a leading $HOME.
 */
#include "platform/special_folders.h"

#include <cstdlib>
#include <string_view>

#include "platform/files.h"

namespace kv::platform {
namespace {

std::string Home() {
  const char* h = std::getenv("HOME");
  // An unset or empty HOME falls back to "/".
  return h && *h ? std::string(h) : std::string("/");
}

std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The value of `XDG_DESKTOP_DIR="..."` lines; "" when absent or unusable. The last such line wins.
std::string DesktopFromUserDirs(const std::string& text) {
  std::string found;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
    // Indented lines count; a line with anything else before the key, such as a comment, is
    // skipped.
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A backslash takes the next byte literally; a backslash at the very end is kept as an
      // ordinary byte.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    // Only $HOME alone or followed by '/' expands: "$HOME/Desk" becomes HOME plus "/Desk", while
    // "$HOMEX" is neither expanded nor absolute and is ignored.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      found = Home() + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      found = value;
    }
  }
  return found;
}

}  // namespace

std::string DesktopFolder() {
  if (auto text = ReadWholeFile(XdgConfigHome() + "/user-dirs.dirs", 1 << 20)) {
    std::string desktop = DesktopFromUserDirs(*text);
    // An empty result falls through to the default, so a relative, unclosed or missing value uses
    // $HOME/Desktop.
    if (!desktop.empty()) return WithoutTrailingSlash(desktop);
  }
  return WithoutTrailingSlash(Home()) + "/Desktop";
}

}  // namespace kv::platform
