/*
 * Answers the installer's questions on a terminal. Each method writes its text to out_, through
 * platform::AnsiToUtf8, while holding mutex_. The two questions take a reply from in_ through
 * ReadAnswer, unless assumeYes_ answers for them. The lock is kept while a reply is awaited, so a
 * second caller waits for the first.
 */
#include "install/terminal_prompter.h"

#include <cctype>
#include <cstring>

#include "platform/codepage.h"

namespace kv::install {

// Takes the first character of each line, lowercased; a line that matches nothing prints the
// choices again. End of input or a read error yields `fallback`.
char TerminalPrompter::ReadAnswer(const char* choices, char fallback) {
  char line[64];
  while (std::fgets(line, sizeof line, in_)) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    // c is tested because strchr would match a NUL against the end of `choices`.
    if (c && std::strchr(choices, c)) return c;
    std::fprintf(out_, "[%s] ", choices);
  }
  return fallback;  // end of input
}

bool TerminalPrompter::Ask(int, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::fprintf(out_, "%s\n", platform::AnsiToUtf8(text).c_str());
  if (assumeYes_) {
    std::fprintf(out_, "(yes)\n");
    return true;
  }
  std::fprintf(out_, "[y/n] ");
  return ReadAnswer("yn", 'n') == 'y';
}

void TerminalPrompter::Inform(int, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::fprintf(out_, "%s\n", platform::AnsiToUtf8(text).c_str());
}

void TerminalPrompter::Error(int, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::fprintf(out_, "error: %s\n", platform::AnsiToUtf8(text).c_str());
}

platform::Prompter::Choice TerminalPrompter::AskRetryIgnoreAbort(int, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::fprintf(out_, "%s\n", platform::AnsiToUtf8(text).c_str());
  if (assumeYes_) {
    std::fprintf(out_, "(abort)\n");
    return Choice::Abort;
  }
  std::fprintf(out_, "[a]bort, [r]etry, [i]gnore? ");
  switch (ReadAnswer("ari", 'a')) {
    case 'r': return Choice::Retry;
    case 'i': return Choice::Ignore;
    default: return Choice::Abort;
  }
}

}  // namespace kv::install
