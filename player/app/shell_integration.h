#pragma once
// The player's place in the shell: default CD player, and the ".dbd" database file type.
//
// Each is kept twice: as the registry values the player has always written (in our
// HKEY_CLASSES_ROOT hive, default values of the keys, REG_SZ), and as what the desktop really uses:
// desktop entries, a shared-mime-info package and mimeapps.list defaults (xdg_associations.h).
// A check answers true only when both sides are in place; a change writes both sides.
//
// Registry values (P = the program path):
//   default CD player   "AudioCD\shell\play\command" = P play %1, ".cda" = cdafile,
//                       "cdafile\DefaultIcon" = P,1, "cdafile\shell\play\command" = P play %1
//   restored            the same with "CDPlayer.exe" for P
//   file type           ".dbd" = dbdfile, "dbdfile" = description, "dbdfile\shell\open\command" = "P" %1,
//                       "dbdfile\DefaultIcon" = P,2
// The registry values are compared ignoring letter case (ASCII), ".cda" and the description not
// at all. The desktop side:
//   default CD player   kvcdplay-audiocd.desktop (Exec: "P" play %u, MimeType x-content/audio-cdda), the
//                       default of x-content/audio-cdda; restoring takes it out of the defaults and
//                       removes its association with discs (the user's or the system's earlier
//                       choice applies again); the entry file stays
//   file type           kvcdplay-dbdfile.desktop (Exec: "P" %f, MimeType of the type), the package
//                       kvcdplay-dbdfile.xml (glob "*.dbd"), the default of the type
// Two entries, because the registry has two commands and an entry has one Exec line: the player
// takes a disc only after "play" and a database file only without it.
//
// After a desktop entry or a MIME package changed, update-desktop-database and
// update-mime-database are run on the user's folders when they are installed.
//
// User-interface thread only (the registry itself may be shared).

#include <string>

#include "player/app/desktop_tools.h"
#include "player/app/xdg_associations.h"
#include "platform/prompter.h"
#include "platform/registry.h"

namespace kv::app {

// A document type of the player as the shell knows it.
struct ShellFileType {
  std::string extension;  // "dbd": files "*.dbd", registry key ".dbd"
  std::string stem;       // "dbd": registry type "dbdfile"
  int iconIndex = 0;      // the icon value "P,<index>"
  int descriptionId = 0;  // string-table number of the type's description
  std::string mimeType;   // the type's name on the desktop
  std::string magic;      // what every such file begins with (a renamed file is known by it)
};

// The database type: "dbd", "dbd", icon 2, string 61, "application/x-kvcd-database", the database
// file's signature.
ShellFileType DatabaseFileType();

// The outcome of a change the user asked for, and the message to show.
struct ShellChangeResult {
  bool ok = false;   // every value and file written
  int stringId = 0;  // ok: 37 (made default) or 35 (restored); 0 otherwise
  std::string text;  // Windows-1252: string `stringId` (an information), or what failed (an error)
};

// Tells the user how a change went, as every window that offers one does: string `stringId` as an
// information when it worked, else what failed as an error.
void ReportShellChange(const ShellChangeResult& result, platform::Prompter& prompter);

class ShellIntegration {
 public:
  // The running program, the user's XDG folders, the installed desktop tools.
  explicit ShellIntegration(platform::Registry& registry);
  // `programPath`: a full Linux path (file-system bytes).
  ShellIntegration(platform::Registry& registry, std::string programPath, XdgPlaces places,
                   DesktopToolRunner runTool = RunDesktopTool);

  const std::string& ProgramPath() const { return program_; }

  bool IsDefaultCdPlayer();
  ShellChangeResult MakeDefaultCdPlayer();
  ShellChangeResult RestoreSystemCdPlayer();

  bool IsFileTypeRegistered(const ShellFileType& type);
  // True when every value and file is written.
  bool RegisterFileType(const ShellFileType& type);
  // Start-up: registers the database type unless it is registered as above. True when it is
  // registered afterwards.
  bool EnsureDatabaseFileType();

 private:
  XdgHandler CdHandler() const;
  XdgHandler FileHandler(const ShellFileType& type) const;
  XdgMimeType MimeType(const ShellFileType& type) const;
  bool WriteCdPlayerValues(const std::string& player);
  void AfterDesktopEntryWrite(const XdgWrite& write);

  platform::Registry& registry_;
  std::string program_;
  XdgPlaces places_;
  DesktopToolRunner runTool_;
};

}  // namespace kv::app
