#pragma once
// The prompter of the installer's and uninstaller's terminal mode: texts on stderr, answers read
// from stdin; with `assumeYes` every question is answered without asking (Yes to questions,
// Abort to a file error, so a headless run never loops). Safe from any thread (one at a time).

#include <cstdio>
#include <mutex>

#include "platform/prompter.h"

namespace kv::install {

class TerminalPrompter : public platform::Prompter {
 public:
  explicit TerminalPrompter(bool assumeYes, std::FILE* in = stdin, std::FILE* out = stderr)
      : assumeYes_(assumeYes), in_(in), out_(out) {}
  bool Ask(int stringId, const std::string& text) override;
  void Inform(int stringId, const std::string& text) override;
  void Error(int stringId, const std::string& text) override;
  Choice AskRetryIgnoreAbort(int stringId, const std::string& text) override;

 private:
  char ReadAnswer(const char* choices, char fallback);
  bool assumeYes_;
  std::FILE* in_;
  std::FILE* out_;
  std::mutex mutex_;
};

}  // namespace kv::install
