/*
 * Splits kvcd's command line in two passes: ParseInvocation takes the global --data-dir options
 * that come before the command word, and each command then hands its own words to SplitOptions,
 * whose Options result it queries with Find and Has. BadArguments and Failed both print with the
 * same "kvcd: " prefix and return the exit status, so a command can return their result directly.
 */
#include "tools/kvcd/command_line.h"

#include <algorithm>
#include <cstdlib>

namespace kv::kvcd {

int BadArguments(const std::string& message) {
  std::fprintf(stderr, "kvcd: %s\n", message.c_str());
  return kExitBadArguments;
}

int Failed(const std::string& message) {
  std::fprintf(stderr, "kvcd: %s\n", message.c_str());
  return kExitFailed;
}

bool ParseInvocation(int argc, char** argv, Invocation& out, std::string& error) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    // Both "--data-dir DIR" and "--data-dir=DIR" are taken; if the option is repeated, the last
    // one wins.
    if (a == "--data-dir") {
      if (i + 1 >= argc) {
        error = "--data-dir needs a folder";
        return false;
      }
      out.dataDir = argv[++i];
    } else if (a.rfind("--data-dir=", 0) == 0) {
      // 11 is the length of "--data-dir=", so "--data-dir=/tmp/kv" gives "/tmp/kv"; "--data-dir="
      // alone leaves dataDir empty, as if it were not given.
      out.dataDir = a.substr(11);
    } else {
      // The first other word is the command; everything after it goes into args, even a later
      // --data-dir.
      break;
    }
  }
  if (i < argc) out.command = argv[i++];
  for (; i < argc; ++i) out.args.emplace_back(argv[i]);
  // The environment passes to the process that execv starts, so kvcd-report sees the folder as
  // well.
  if (!out.dataDir.empty()) ::setenv("KVCD_DATA_DIR", out.dataDir.c_str(), 1);
  return true;
}

const std::string* Options::Find(const std::string& name) const {
  // The first pair with that name wins, so later values of a repeated option are never found.
  for (auto& [k, v] : named)
    if (k == name) return &v;
  return nullptr;
}

bool Options::Has(const std::string& flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

bool SplitOptions(const std::vector<std::string>& args, const std::vector<std::string>& known,
                  const std::vector<std::string>& knownFlags, Options& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--" on its own and single-dash words such as "-x" count as plain words.
    if (a.size() > 2 && a.rfind("--", 0) == 0) {
      if (std::find(knownFlags.begin(), knownFlags.end(), a) != knownFlags.end()) {
        out.flags.push_back(a);
        continue;
      }
      if (std::find(known.begin(), known.end(), a) == known.end()) {
        error = "unknown option " + a;
        return false;
      }
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // The next word is always taken as the value, even when it starts with "--": "--title --x"
      // gives the title "--x".
      out.named.emplace_back(a, args[++i]);
    } else {
      out.words.push_back(a);
    }
  }
  return true;
}

}  // namespace kv::kvcd
