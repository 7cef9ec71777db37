/*
 * Keeps the player's shell associations on two sides: default values under HKEY_CLASSES_ROOT in
 * the registry, and the desktop entries, MIME packages and default-handler lists written by the
 * XDG helpers. Each check reads both sides and is true only when every compared registry value
 * matches, ignoring letter case, and the desktop files match what would be written now. Each
 * change writes the registry in one batch, then the desktop side, and runs the desktop tools only
 * for files that really changed. Changes the user asks for come back as ShellChangeResult values,
 * which ReportShellChange turns into a prompt.
 */
#include "player/app/shell_integration.h"

#include <strings.h>

#include <utility>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/string_table.h"
#include "player/database/database_file.h"

namespace kv::app {
namespace {

using platform::Hive;

constexpr char kAudioCdCommand[] = "AudioCD\\shell\\play\\command";
constexpr char kCdaKey[] = ".cda";
constexpr char kCdaType[] = "cdafile";
constexpr char kCdaIcon[] = "cdafile\\DefaultIcon";
constexpr char kCdaCommand[] = "cdafile\\shell\\play\\command";
constexpr char kSystemCdPlayer[] = "CDPlayer.exe";
// String-table numbers of the success messages; they are also returned as
// ShellChangeResult::stringId.
constexpr int kMadeDefaultString = 37;
constexpr int kRestoredString = 35;
constexpr int kProgramNameString = 113;  // "Corvane KV-CDPlayer"
// Desktop ids and package names are built as "kvcdplay-<name>", e.g. "kvcdplay-audiocd.desktop" or
// "kvcdplay-dbdfile".
constexpr char kDesktopIdStem[] = "kvcdplay";
constexpr char kAudioCdMimeType[] = "x-content/audio-cdda";
constexpr char kAudioCdComment[] = "Play the audio CD";
constexpr char kIconName[] = "kvcdplay";  // the icon set installed with the program

// The checks compare against these same builders, so changing one makes older values count as not
// registered. For P "/usr/bin/kvcd": "/usr/bin/kvcd play %1", "\"/usr/bin/kvcd\" %1" and, for
// index 1, "/usr/bin/kvcd,1".
std::string PlayCommand(const std::string& program) { return program + " play %1"; }
std::string OpenCommand(const std::string& program) { return "\"" + program + "\" %1"; }
std::string IconValue(const std::string& program, int index) { return program + "," + std::to_string(index); }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// For example ("X", "the registry (HKEY_CLASSES_ROOT)") gives "X: the registry (HKEY_CLASSES_ROOT)
// could not be written."
std::string FailureText(const char* what, const std::string& place) {
  return std::string(what) + ": " + place + " could not be written.";
}

// Stem "dbd" gives "dbdfile": the registry type key, and part of the desktop id and package name.
std::string FileTypeKey(const ShellFileType& type) { return type.stem + "file"; }

}  // namespace

// The magic is the database file's signature, so the MIME package lets the desktop recognise a
// renamed database by its first bytes.
ShellFileType DatabaseFileType() {
  return {"dbd", "dbd", 2, platform::strings::kDatabaseFileType, "application/x-kvcd-database",
          db::kDatabaseSignature};
}

// The error is shown without a string number, because the text itself is the message.
void ReportShellChange(const ShellChangeResult& result, platform::Prompter& prompter) {
  if (result.ok)
    prompter.Inform(result.stringId, result.text);
  else
    prompter.Error(0, result.text);
}

// Delegates with the running program's path, the XDG places of the environment and the default
// tool runner.
ShellIntegration::ShellIntegration(platform::Registry& registry)
    : ShellIntegration(registry, platform::ProgramPath(), XdgPlaces::FromEnvironment()) {}

ShellIntegration::ShellIntegration(platform::Registry& registry, std::string programPath, XdgPlaces places,
                                   DesktopToolRunner runTool)
    : registry_(registry), program_(std::move(programPath)), places_(std::move(places)), runTool_(std::move(runTool)) {}

XdgHandler ShellIntegration::CdHandler() const {
  // Not "kvcdplay.desktop": an entry of the user's by that name would hide the menu entry installed
  // under it.
  return {std::string(kDesktopIdStem) + "-audiocd.desktop", kAudioCdMimeType, {"play", "%u"},
          platform::AnsiToUtf8(platform::LoadString(kProgramNameString)), kAudioCdComment, kIconName};
}

// For the database type the id is "kvcdplay-dbdfile.desktop"; the Exec arguments are only "%f",
// without "play". Names come from the string table, converted from ANSI to UTF-8.
XdgHandler ShellIntegration::FileHandler(const ShellFileType& type) const {
  return {std::string(kDesktopIdStem) + "-" + FileTypeKey(type) + ".desktop", type.mimeType, {"%f"},
          platform::AnsiToUtf8(platform::LoadString(kProgramNameString)),
          platform::AnsiToUtf8(platform::LoadString(type.descriptionId)), kIconName};
}

XdgMimeType ShellIntegration::MimeType(const ShellFileType& type) const {
  return {type.mimeType, platform::AnsiToUtf8(platform::LoadString(type.descriptionId)), kIconName, type.extension,
          type.magic};
}

// An empty runner skips the tool; an entry that was already up to date never triggers it.
void ShellIntegration::AfterDesktopEntryWrite(const XdgWrite& write) {
  if (write.changed && runTool_) runTool_({"update-desktop-database", "-q", places_.ApplicationsFolder()});
}

// A missing value reads as nullopt and counts as not in place. ".cda" itself is not compared, and
// the registry side is checked first, so the desktop files are read only when it matches.
bool ShellIntegration::IsDefaultCdPlayer() {
  auto is = [&](const char* key, const std::string& expected) {
    const auto value = registry_.ReadText(Hive::ClassesRoot, key, "");
    return value && SameIgnoringCase(*value, expected);
  };
  if (!is(kAudioCdCommand, PlayCommand(program_)) || !is(kCdaIcon, IconValue(program_, 1)) ||
      !is(kCdaCommand, PlayCommand(program_)))
    return false;
  const XdgHandler handler = CdHandler();
  return DesktopEntryMatches(places_, handler, program_) &&
         IsDefaultHandler(places_, handler.mimeType, handler.desktopId);
}

// Every write is tried even after one fails, because each call comes before `&& ok`; the result is
// true only when all four writes and the commit succeed.
bool ShellIntegration::WriteCdPlayerValues(const std::string& player) {
  platform::Registry::Batch batch(registry_);
  bool ok = registry_.WriteText(Hive::ClassesRoot, kAudioCdCommand, "", PlayCommand(player));
  ok = registry_.WriteText(Hive::ClassesRoot, kCdaKey, "", kCdaType) && ok;
  ok = registry_.WriteText(Hive::ClassesRoot, kCdaIcon, "", IconValue(player, 1)) && ok;
  ok = registry_.WriteText(Hive::ClassesRoot, kCdaCommand, "", PlayCommand(player)) && ok;
  return batch.Commit() && ok;
}

// All three writes run even when an earlier one failed; only the first failure, in the order
// registry, entry, list, is reported.
ShellChangeResult ShellIntegration::MakeDefaultCdPlayer() {
  constexpr char kWhat[] = "Corvane KV-CDPlayer could not be made the default CD player";
  const XdgHandler handler = CdHandler();
  const bool registryOk = WriteCdPlayerValues(program_);
  const XdgWrite entry = WriteDesktopEntry(places_, handler, program_);
  AfterDesktopEntryWrite(entry);
  const XdgWrite list = MakeDefaultHandler(places_, handler.mimeType, handler.desktopId);

  ShellChangeResult result;
  // A failed result keeps ok false and stringId 0, with only the text set.
  if (!registryOk) result.text = FailureText(kWhat, "the registry (HKEY_CLASSES_ROOT)");
  else if (!entry.ok) result.text = FailureText(kWhat, platform::Utf8ToAnsi(entry.path));
  else if (!list.ok) result.text = FailureText(kWhat, platform::Utf8ToAnsi(list.path));
  else result = {true, kMadeDefaultString, platform::LoadString(kMadeDefaultString)};
  return result;
}

// The desktop side is only released as the default handler. The entry file stays and no tool is
// run, so the player can be made the default again later.
ShellChangeResult ShellIntegration::RestoreSystemCdPlayer() {
  constexpr char kWhat[] = "The system CD player could not be restored as the default CD player";
  const XdgHandler handler = CdHandler();
  const bool registryOk = WriteCdPlayerValues(kSystemCdPlayer);
  const XdgWrite list = ReleaseDefaultHandler(places_, handler.mimeType, handler.desktopId);

  ShellChangeResult result;
  if (!registryOk) result.text = FailureText(kWhat, "the registry (HKEY_CLASSES_ROOT)");
  else if (!list.ok) result.text = FailureText(kWhat, platform::Utf8ToAnsi(list.path));
  else result = {true, kRestoredString, platform::LoadString(kRestoredString)};
  return result;
}

// The description value under the type key is not compared. The package must equal the text
// MimePackageText builds now, so a changed description or magic counts as not registered.
bool ShellIntegration::IsFileTypeRegistered(const ShellFileType& type) {
  const std::string typeKey = FileTypeKey(type);
  auto is = [&](const std::string& key, const std::string& expected) {
    const auto value = registry_.ReadText(Hive::ClassesRoot, key, "");
    return value && SameIgnoringCase(*value, expected);
  };
  if (!is("." + type.extension, typeKey) || !is(typeKey + "\\shell\\open\\command", OpenCommand(program_)) ||
      !is(typeKey + "\\DefaultIcon", IconValue(program_, type.iconIndex)))
    return false;
  const XdgHandler handler = FileHandler(type);
  return MimePackageMatches(places_, std::string(kDesktopIdStem) + "-" + typeKey,
                            MimePackageText(MimeType(type))) &&
         DesktopEntryMatches(places_, handler, program_) &&
         IsDefaultHandler(places_, handler.mimeType, handler.desktopId);
}

bool ShellIntegration::RegisterFileType(const ShellFileType& type) {
  const std::string typeKey = FileTypeKey(type);
  bool registryOk = false;
  {
    platform::Registry::Batch batch(registry_);
    registryOk = registry_.WriteText(Hive::ClassesRoot, "." + type.extension, "", typeKey);
    registryOk = registry_.WriteText(Hive::ClassesRoot, typeKey, "", platform::LoadString(type.descriptionId)) &&
                 registryOk;
    registryOk =
        registry_.WriteText(Hive::ClassesRoot, typeKey + "\\shell\\open\\command", "", OpenCommand(program_)) &&
        registryOk;
    registryOk = registry_.WriteText(Hive::ClassesRoot, typeKey + "\\DefaultIcon", "",
                                     IconValue(program_, type.iconIndex)) &&
                 registryOk;
    registryOk = batch.Commit() && registryOk;
  }
  const XdgHandler handler = FileHandler(type);
  const XdgWrite package = WriteMimePackage(places_, std::string(kDesktopIdStem) + "-" + typeKey,
                                            MimePackageText(MimeType(type)));
  // The MIME database is rebuilt only when the package file really changed.
  if (package.changed && runTool_) runTool_({"update-mime-database", places_.MimeFolder()});
  const XdgWrite entry = WriteDesktopEntry(places_, handler, program_);
  AfterDesktopEntryWrite(entry);
  const XdgWrite list = MakeDefaultHandler(places_, handler.mimeType, handler.desktopId);
  return registryOk && package.ok && entry.ok && list.ok;
}

// The check short-circuits: a start-up with everything already in place writes nothing and runs no
// tool.
bool ShellIntegration::EnsureDatabaseFileType() {
  const ShellFileType type = DatabaseFileType();
  return IsFileTypeRegistered(type) || RegisterFileType(type);
}

}  // namespace kv::app
