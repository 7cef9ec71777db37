#pragma once
// The desktop's side of the player's file and disc associations, kept in the user's XDG folders:
// a desktop entry per handler in $XDG_DATA_HOME/applications, a shared-mime-info package per file
// type in $XDG_DATA_HOME/mime/packages, and the default handler of each type in
// $XDG_CONFIG_HOME/mimeapps.list. Every file is written whole (temporary file, fsync, rename), and
// only when its content changes; mimeapps.list keeps every line that is not ours.
//
// Program paths: Linux file names are case-sensitive, so a path in these files counts as the
// program's when it is the same bytes, or differs only in letter case and names the same file (a
// case-insensitive file system). A desktop entry naming another spelling would start nothing; the
// check then answers false and writing the entry again mends it.
//
// Not thread-safe; the user-interface thread calls it (files only, no shared state).

#include <string>
#include <vector>

namespace kv::app {

// Where the user's XDG files are (no trailing '/').
struct XdgPlaces {
  std::string dataHome;    // $XDG_DATA_HOME
  std::string configHome;  // $XDG_CONFIG_HOME
  static XdgPlaces FromEnvironment();
  std::string ApplicationsFolder() const { return dataHome + "/applications"; }
  std::string MimeFolder() const { return dataHome + "/mime"; }
  std::string MimeAppsList() const { return configHome + "/mimeapps.list"; }
};

// One way the desktop starts the player: a desktop entry that runs the program with `arguments`
// after it, for files or discs of `mimeType`. Hidden from menus (the installer makes the menu entry).
struct XdgHandler {
  std::string desktopId;               // file name in the applications folder: "kvcdplay-audiocd.desktop"
  std::string mimeType;                // "x-content/audio-cdda"
  std::vector<std::string> arguments;  // after the program, field codes included: {"play", "%u"}
  std::string name;                    // UTF-8
  std::string comment;                 // UTF-8; "" = none
  std::string icon;                    // the icon theme's name: "kvcdplay"; "" = none
};

// What a write did.
struct XdgWrite {
  bool ok = false;       // the file holds what it should
  bool changed = false;  // it was written now
  std::string path;      // the file concerned
};

// Whether `written` names `program` (see the rule above).
bool SameProgramPath(const std::string& written, const std::string& program);

// The desktop entry of `handler` starting `program` (the same text as the entry installed with the
// program, the program's path in place of its name).
std::string DesktopEntryText(const XdgHandler& handler, const std::string& program);
// True when the handler's entry exists, starts `program` with the handler's arguments and lists its type.
bool DesktopEntryMatches(const XdgPlaces& places, const XdgHandler& handler, const std::string& program);
XdgWrite WriteDesktopEntry(const XdgPlaces& places, const XdgHandler& handler, const std::string& program);

// A file type as the desktop knows it: by the name "*.<extension>" and, renamed, by the text its
// files begin with.
struct XdgMimeType {
  std::string mimeType;     // "application/x-kvcd-database"
  std::string comment;      // UTF-8
  std::string genericIcon;  // the icon theme's name; "" = none
  std::string extension;    // "dbd"
  std::string magic;        // the first bytes of every such file (plain text); "" = none
  int magicPriority = 60;
};

// The shared-mime-info package of `type`; its file is <packageName>.xml in $XDG_DATA_HOME/mime/packages.
std::string MimePackageText(const XdgMimeType& type);
std::string MimePackagePath(const XdgPlaces& places, const std::string& packageName);
bool MimePackageMatches(const XdgPlaces& places, const std::string& packageName, const std::string& text);
XdgWrite WriteMimePackage(const XdgPlaces& places, const std::string& packageName, const std::string& text);

// True when `desktopId` comes first among the default applications of `mimeType` in mimeapps.list
// and the association is not removed there.
bool IsDefaultHandler(const XdgPlaces& places, const std::string& mimeType, const std::string& desktopId);
// Puts `desktopId` first among the defaults of `mimeType` (the others stay after it, so releasing
// it again gives the user's earlier choice back) and takes it out of the removed associations.
XdgWrite MakeDefaultHandler(const XdgPlaces& places, const std::string& mimeType, const std::string& desktopId);
// Hands `mimeType` back: `desktopId` leaves its defaults and added associations (a line goes when
// nothing is left) and joins its removed associations, since a desktop would otherwise still pick
// the entry as the only or first one that lists the type.
XdgWrite ReleaseDefaultHandler(const XdgPlaces& places, const std::string& mimeType, const std::string& desktopId);

}  // namespace kv::app
