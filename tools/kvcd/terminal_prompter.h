#pragma once
// kvcd's prompter: every message on stderr after "kvcd: ", questions answered No (a command run
// from a script must never wait for a person), file errors aborted. Any thread may call it.

#include <string>

#include "platform/prompter.h"

namespace kv::kvcd {

class TerminalPrompter final : public platform::Prompter {
 public:
  bool Ask(int, const std::string& text) override;
  void Inform(int, const std::string& text) override;
  void Error(int, const std::string& text) override;
  Choice AskRetryIgnoreAbort(int, const std::string& text) override;
};

}  // namespace kv::kvcd
