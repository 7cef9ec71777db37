/*
 * Writes the user's freedesktop association files: desktop entries, shared-mime-info packages and
 * mimeapps.list. The *Matches and IsDefaultHandler functions only read. Every writer goes through
 * EditFile, which reads the current text and computes the new text. WriteIfChanged then skips
 * identical text and writes atomically through any symbolic link. A file that exists but can't be
 * read is never overwritten. mimeapps.list is edited key by key with SetKeyFileValue, so its other
 * lines are kept.
 */
#include "player/app/xdg_associations.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "player/app/key_file.h"
#include "platform/desktop_entry.h"
#include "platform/files.h"

namespace kv::app {
namespace {

namespace fs = std::filesystem;

constexpr char kEntryGroup[] = "Desktop Entry";
constexpr char kDefaultsGroup[] = "Default Applications";
constexpr char kAddedGroup[] = "Added Associations";
constexpr char kRemovedGroup[] = "Removed Associations";
// Larger files are not ours to rewrite (nor are they plausible association files).
constexpr std::uint64_t kMaxFileBytes = 4u << 20;

// The file's text; "" when it does not exist; nullopt when it exists but can't be read whole.
std::optional<std::string> ReadIfPresent(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    // An exists error, for example a denied permission, is treated as unreadable rather than
    // missing, so EditFile won't overwrite it.
    if (ec) return std::nullopt;
    return std::string();
  }
  return platform::ReadWholeFile(path, kMaxFileBytes);
}

// A file kept behind a symbolic link (dotfiles in a repository) is replaced where it really is,
// so the link stays.
std::string WriteTarget(const std::string& path) {
  std::error_code ec;
  // An error from is_symlink is treated as "not a link", and the path itself is written.
  if (!fs::is_symlink(path, ec)) return path;
  const fs::path target = fs::canonical(path, ec);
  // canonical resolves every link in the chain; when it fails, for example on a dangling link, the
  // link's own path is used.
  return ec ? path : target.string();
}

XdgWrite WriteIfChanged(const std::string& path, const std::string& before, const std::string& text) {
  XdgWrite result;
  result.path = path;
  // Identical text counts as success without touching the file, and changed stays false.
  if (before == text) {
    result.ok = true;
    return result;
  }
  const std::string target = WriteTarget(path);
  std::error_code ec;
  // The error is ignored because a missing folder makes the write itself fail, and that failure is
  // reported.
  fs::create_directories(fs::path(target).parent_path(), ec);
  result.ok = platform::WriteFileAtomically(target, text);
  // changed is true only when a write really happened.
  result.changed = result.ok;
  return result;
}

// Rewrites `path` with `edit` applied to its text (a missing file is empty); an unreadable file is
// left alone and the write fails.
template <typename Edit>
XdgWrite EditFile(const std::string& path, Edit edit) {
  const std::optional<std::string> before = ReadIfPresent(path);
  // An unreadable file gives a failed result that still carries the path.
  if (!before) return XdgWrite{false, false, path};
  return WriteIfChanged(path, *before, edit(*before));
}

// Escapes all five XML specials, so the text can stand in element content and in double-quoted
// attributes.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> ListIn(const std::string& text, const char* group, const std::string& key) {
  // A missing key gives an empty list.
  return SplitKeyFileList(FindKeyFileValue(text, group, key).value_or(""));
}

bool Contains(const std::vector<std::string>& items, const std::string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

std::vector<std::string> Without(std::vector<std::string> items, const std::string& item) {
  // Removes every copy of item, not just the first.
  items.erase(std::remove(items.begin(), items.end(), item), items.end());
  return items;
}

// The list written back: the line goes when nothing is left.
std::optional<std::string> ListValue(const std::vector<std::string>& items) {
  if (items.empty()) return std::nullopt;
  return JoinKeyFileList(items);
}

}  // namespace

XdgPlaces XdgPlaces::FromEnvironment() { return {platform::XdgDataHome(), platform::XdgConfigHome()}; }

bool SameProgramPath(const std::string& written, const std::string& program) {
  if (written == program) return true;
  // A case-only difference is accepted only when both paths name the same file, by device and
  // inode; for example, /opt/KV/kvcd and /opt/kv/kvcd on a case-insensitive file system. Different
  // lengths are rejected without calling stat.
  if (written.size() != program.size() || ::strcasecmp(written.c_str(), program.c_str()) != 0) return false;
  struct stat a {}, b {};
  return ::stat(written.c_str(), &a) == 0 && ::stat(program.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

std::string DesktopEntryText(const XdgHandler& handler, const std::string& program) {
  // Only the program path goes through DesktopExecArgument; the handler's arguments are appended
  // as given.
  std::string exec = platform::DesktopExecArgument(program);
  for (const std::string& arg : handler.arguments) exec += " " + arg;
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.0\n";
  text += "Name=" + platform::DesktopEntryValue(handler.name) + "\n";
  if (!handler.comment.empty()) text += "Comment=" + platform::DesktopEntryValue(handler.comment) + "\n";
  text += "Exec=" + platform::DesktopEntryValue(exec) + "\n";
  text += "TryExec=" + platform::DesktopEntryValue(program) + "\n";
  if (!handler.icon.empty()) text += "Icon=" + platform::DesktopEntryValue(handler.icon) + "\n";
  // The entry exists for associations only, so it is kept out of menus.
  text += "NoDisplay=true\n";
  text += "Terminal=false\n";
  text += "MimeType=" + handler.mimeType + ";\n";
  return text;
}

bool DesktopEntryMatches(const XdgPlaces& places, const XdgHandler& handler, const std::string& program) {
  const auto text = platform::ReadWholeFile(places.ApplicationsFolder() + "/" + handler.desktopId, kMaxFileBytes);
  if (!text) return false;
  // Hidden=true marks a deleted entry in the Desktop Entry specification.
  if (FindKeyFileValue(*text, kEntryGroup, "Hidden") == "true") return false;  // a deleted entry
  const auto exec = FindKeyFileValue(*text, kEntryGroup, "Exec");
  if (!exec) return false;
  const auto args = platform::SplitDesktopExec(platform::UnescapeDesktopEntryValue(*exec));
  // Exec must be the program followed by exactly the handler's arguments, in order. For example,
  // arguments {"%f"} need two words.
  if (!args || args->size() != handler.arguments.size() + 1 || !SameProgramPath(args->front(), program))
    return false;
  if (!std::equal(handler.arguments.begin(), handler.arguments.end(), args->begin() + 1)) return false;
  return Contains(ListIn(*text, kEntryGroup, "MimeType"), handler.mimeType);
}

XdgWrite WriteDesktopEntry(const XdgPlaces& places, const XdgHandler& handler, const std::string& program) {
  const std::string text = DesktopEntryText(handler, program);
  // The whole file is replaced; its old text is only compared.
  return EditFile(places.ApplicationsFolder() + "/" + handler.desktopId, [&](const std::string&) { return text; });
}

std::string MimePackageText(const XdgMimeType& type) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + XmlEscaped(type.mimeType) + "\">\n"
      "    <comment>" + XmlEscaped(type.comment) + "</comment>\n";
  if (!type.genericIcon.empty()) text += "    <generic-icon name=\"" + XmlEscaped(type.genericIcon) + "\"/>\n";
  text += "    <glob pattern=\"*." + XmlEscaped(type.extension) + "\"/>\n";
  if (!type.magic.empty()) {
    // The value's backslashes are escapes to shared-mime-info.
    std::string value;
    // For example, a magic of a\b is written as a\\b, and is then XML-escaped.
    for (char c : type.magic) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
    text += "    <magic priority=\"" + std::to_string(type.magicPriority) + "\">\n"
            "      <match type=\"string\" offset=\"0\" value=\"" + XmlEscaped(value) + "\"/>\n"
            "    </magic>\n";
  }
  text += "  </mime-type>\n"
          "</mime-info>\n";
  return text;
}

std::string MimePackagePath(const XdgPlaces& places, const std::string& packageName) {
  return places.MimeFolder() + "/packages/" + packageName + ".xml";
}

bool MimePackageMatches(const XdgPlaces& places, const std::string& packageName, const std::string& text) {
  // A missing or unreadable file gives nullopt, which never equals the text.
  return platform::ReadWholeFile(MimePackagePath(places, packageName), kMaxFileBytes) == text;
}

XdgWrite WriteMimePackage(const XdgPlaces& places, const std::string& packageName, const std::string& text) {
  return EditFile(MimePackagePath(places, packageName), [&](const std::string&) { return text; });
}

bool IsDefaultHandler(const XdgPlaces& places, const std::string& mimeType, const std::string& desktopId) {
  const auto text = platform::ReadWholeFile(places.MimeAppsList(), kMaxFileBytes);
  if (!text) return false;
  const std::vector<std::string> defaults = ListIn(*text, kDefaultsGroup, mimeType);
  // It is the default only when it is first under Default Applications and not listed under
  // Removed Associations.
  return !defaults.empty() && defaults.front() == desktopId &&
         !Contains(ListIn(*text, kRemovedGroup, mimeType), desktopId);
}

XdgWrite MakeDefaultHandler(const XdgPlaces& places, const std::string& mimeType, const std::string& desktopId) {
  return EditFile(places.MimeAppsList(), [&](const std::string& text) {
    // Moves desktopId to the front and drops its other copies. For example, a.desktop;kv.desktop;
    // becomes kv.desktop;a.desktop;.
    std::vector<std::string> defaults = Without(ListIn(text, kDefaultsGroup, mimeType), desktopId);
    defaults.insert(defaults.begin(), desktopId);
    std::string edited = SetKeyFileValue(text, kDefaultsGroup, mimeType, JoinKeyFileList(defaults));
    const std::vector<std::string> removed = ListIn(edited, kRemovedGroup, mimeType);
    // It is taken out of Removed Associations, otherwise IsDefaultHandler would still answer
    // false.
    if (Contains(removed, desktopId))
      edited = SetKeyFileValue(edited, kRemovedGroup, mimeType, ListValue(Without(removed, desktopId)));
    return edited;
  });
}

XdgWrite ReleaseDefaultHandler(const XdgPlaces& places, const std::string& mimeType, const std::string& desktopId) {
  return EditFile(places.MimeAppsList(), [&](const std::string& text) {
    std::string edited = text;
    for (const char* group : {kDefaultsGroup, kAddedGroup}) {
      const std::vector<std::string> items = ListIn(edited, group, mimeType);
      // The desktop ID is removed from each group, and a line that becomes empty is removed.
      if (Contains(items, desktopId))
        edited = SetKeyFileValue(edited, group, mimeType, ListValue(Without(items, desktopId)));
    }
    std::vector<std::string> removed = ListIn(edited, kRemovedGroup, mimeType);
    // It is added to Removed Associations once; when it is already listed there, that group is
    // left as it is.
    if (!Contains(removed, desktopId)) {
      removed.push_back(desktopId);
      edited = SetKeyFileValue(edited, kRemovedGroup, mimeType, JoinKeyFileList(removed));
    }
    return edited;
  });
}

}  // namespace kv::app
