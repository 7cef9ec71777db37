#pragma once
// The prompter of the tests: answers from a script (else a default), records every message in
// order with the thread that asked. Safe from any thread.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/prompter.h"

namespace kv::test {

class FakePrompter : public platform::Prompter {
 public:
  enum class Kind { Ask, Inform, Error, FileError };
  struct Call {
    Kind kind;
    int id;
    std::string text;
    std::thread::id thread;
  };

  // Set before the calls come (or from whileAsking).
  std::deque<bool> askAnswers;             // taken in order by Ask
  bool answer = true;                      // Ask's answer once askAnswers is used up
  std::deque<Choice> fileErrorAnswers;     // taken in order by AskRetryIgnoreAbort
  Choice fileErrorAnswer = Choice::Abort;  // its answer once fileErrorAnswers is used up
  std::function<void(int id)> whileAsking;  // runs inside Ask before it answers, as a modal box runs the event loop

  // Every message so far, in order.
  std::vector<Call> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  // The texts of one kind of message, in order.
  std::vector<std::string> Texts(Kind kind) const {
    std::vector<std::string> texts;
    for (const Call& c : Calls())
      if (c.kind == kind) texts.push_back(c.text);
    return texts;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

  bool Ask(int id, const std::string& text) override {
    if (whileAsking) whileAsking(id);
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({Kind::Ask, id, text, std::this_thread::get_id()});
    if (askAnswers.empty()) return answer;
    const bool a = askAnswers.front();
    askAnswers.pop_front();
    return a;
  }
  void Inform(int id, const std::string& text) override { Record(Kind::Inform, id, text); }
  void Error(int id, const std::string& text) override { Record(Kind::Error, id, text); }
  Choice AskRetryIgnoreAbort(int id, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({Kind::FileError, id, text, std::this_thread::get_id()});
    if (fileErrorAnswers.empty()) return fileErrorAnswer;
    const Choice c = fileErrorAnswers.front();
    fileErrorAnswers.pop_front();
    return c;
  }

 private:
  void Record(Kind kind, int id, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({kind, id, text, std::this_thread::get_id()});
  }
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace kv::test
