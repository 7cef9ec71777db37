#pragma once
// How the core reaches the user: message boxes by string-table number. The Qt windows, the terminal
// tool and the tests each implement it. Called only on the thread that owns the user interface,
// unless an implementation says otherwise (the terminal one may be called from any thread).

#include <functional>
#include <string>

namespace kv::platform {

class Prompter {
 public:
  enum class Choice { Abort, Retry, Ignore };
  virtual ~Prompter() = default;
  // A Yes/No question (preceded by the question sound); true means Yes.
  virtual bool Ask(int stringId, const std::string& text) = 0;
  virtual void Inform(int stringId, const std::string& text) = 0;
  // An error message (error sound).
  virtual void Error(int stringId, const std::string& text) = 0;
  // Abort / Retry / Ignore, as a file error during extraction asks.
  virtual Choice AskRetryIgnoreAbort(int stringId, const std::string& text) = 0;
};

// Runs a function on the user-interface thread (a queued call in Qt; at once in the terminal tool).
class Dispatcher {
 public:
  virtual ~Dispatcher() = default;
  virtual void Post(std::function<void()> fn) = 0;
};

}  // namespace kv::platform
