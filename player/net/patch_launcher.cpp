/*
 * Starts the patch program with posix_spawn, its path as argv[0] and the program folder as
 * argv[1], inheriting the player's environment; the child is not waited for.
 */
#include "player/net/patch_launcher.h"

#include <spawn.h>

extern char** environ;

namespace kv::net {

bool ApplyPatch(const std::string& patchPath, const std::string& programFolder, pid_t* pid) {
  std::string program = patchPath;
  std::string folder = programFolder;
  char* argv[] = {program.data(), folder.data(), nullptr};
  pid_t child = -1;
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  if (pid) *pid = child;
  return true;
}

}  // namespace kv::net
