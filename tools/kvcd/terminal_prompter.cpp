/*
 * Every prompter call becomes one stderr line made of "kvcd: ", the text passed through
 * platform::AnsiToUtf8 and a note of the automatic answer. Ask always returns false and
 * AskRetryIgnoreAbort always returns Abort, so no call waits for input.
 */
#include "tools/kvcd/terminal_prompter.h"

#include <cstdio>

#include "platform/codepage.h"

namespace kv::kvcd {
namespace {

void Say(const std::string& text, const char* suffix) {
  // One write per message, so lines of two threads never mix.
  const std::string line = "kvcd: " + platform::AnsiToUtf8(text) + suffix + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

bool TerminalPrompter::Ask(int, const std::string& text) {
  Say(text, " (answered No)");
  return false;
}

void TerminalPrompter::Inform(int, const std::string& text) { Say(text, ""); }

void TerminalPrompter::Error(int, const std::string& text) { Say(text, ""); }

platform::Prompter::Choice TerminalPrompter::AskRetryIgnoreAbort(int, const std::string& text) {
  Say(text, " (aborted)");
  return Choice::Abort;
}

}  // namespace kv::kvcd
