#pragma once
// What every kvcd command gets: the global options and the words after the command name.

#include <cstdio>
#include <string>
#include <vector>

namespace kv::kvcd {

// Exit statuses of every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;

struct Invocation {
  std::string dataDir;             // --data-dir, empty when not given
  std::string command;             // the command word ("settings", "db", ...)
  std::vector<std::string> args;   // the words after it
};

// Prints "kvcd: MESSAGE" on stderr and returns kExitBadArguments.
int BadArguments(const std::string& message);
// Prints "kvcd: MESSAGE" on stderr and returns kExitFailed.
int Failed(const std::string& message);

// Parses the global options before the command word; false (with a message) on a bad option.
bool ParseInvocation(int argc, char** argv, Invocation& out, std::string& error);

// Takes "--name VALUE" pairs and plain words apart; false when an option lacks its value or is not in `known`.
struct Options {
  std::vector<std::pair<std::string, std::string>> named;
  std::vector<std::string> flags;   // options without a value that are in `knownFlags`
  std::vector<std::string> words;
  const std::string* Find(const std::string& name) const;
  bool Has(const std::string& flag) const;
};
bool SplitOptions(const std::vector<std::string>& args, const std::vector<std::string>& known,
                  const std::vector<std::string>& knownFlags, Options& out, std::string& error);

}  // namespace kv::kvcd
