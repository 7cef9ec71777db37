/*
 * Maps an installer string id to its built-in text; an id missing from the table yields an empty
 * string. Texts may hold {Name} macros that callers expand with ExpandMacros, and the numeric
 * entries are read by Install with strtoll, so they must stay plain decimal digits.
 */
#include "install/installer_strings.h"

#include <map>

namespace kv::install {

std::string LoadInstallerString(int id) {
  // The table is a function-local static, built once on the first call; C++ makes that first
  // initialisation safe when several threads call at once.
  static const std::map<int, const char*> table = {
      {strings::kBytesRequired, "3000000"},
      {strings::kPayloadSize, "2000000"},
      {strings::kDefaultTarget, "{ProgramFilesDir}/Corvane/KV-CDPlayer25"},
      {strings::kAppName, "Corvane KV-CDPlayer 2.5"},
      {strings::kProductName, "KV-CDPlayer 2.5"},
      {strings::kExeName, "kvcdplay"},
      {strings::kEdition, "Personal Edition"},
      {strings::kWindowTitle, "Corvane Installation"},
      {strings::kAppCorvane, "Corvane Software"},
      {strings::kAbortQuestion, "The installation is not finished.\nDo you really want to abort ?"},
      {strings::kCannotCreateTarget,
       "Unable to create the target directory:\n\"{TargetDir}\".\nPlease check the target drive or directory."},
      {strings::kFileCopyError,
       "An error occured while copying the file:\n{CopyFile}\nTo the folder :\n{CopyDir}\n"
       "Please check free disk space of drive {TargetDrive} "},
      {strings::kFreeSpaceWarning,
       "You are going to install {ProductName} on the drive {TargetDrive}. This drive has only {EspaceLibre} "
       "free space.\n{ProductName} needs {EspaceRequis} or more free space on the target drive to install "
       "correctly.\nIf you ignore this warning message, the installation may fail. To change the target drive "
       "click on \"Back\"."},
  };
  auto it = table.find(id);
  // The text is copied out, so callers may change or keep the result freely.
  return it == table.end() ? std::string() : std::string(it->second);
}

}  // namespace kv::install
