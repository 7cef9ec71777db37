#pragma once
// Starting the downloaded patch program: its path and the player's program folder as its one
// argument, started directly (posix_spawn, no shell), not waited for.

#include <string>
#include <sys/types.h>

namespace kv::net {

// True when the program was started; `pid` (when given) receives its process id.
bool ApplyPatch(const std::string& patchPath, const std::string& programFolder, pid_t* pid = nullptr);

}  // namespace kv::net
