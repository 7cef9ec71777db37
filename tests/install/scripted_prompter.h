#pragma once
// A prompter for tests: answers from a script, records every question (any thread).

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/prompter.h"

namespace kv::test {

class ScriptedPrompter : public platform::Prompter {
 public:
  std::deque<bool> askAnswers;                  // default: yes
  std::deque<Choice> fileErrorAnswers;          // default: abort
  std::vector<std::pair<int, std::string>> asked;  // every message, in order
  std::function<void()> whileAsking;               // runs inside Ask, before it answers
  bool Ask(int id, const std::string& text) override {
    if (whileAsking) whileAsking();
    std::lock_guard<std::mutex> lock(mutex_);
    asked.emplace_back(id, text);
    if (askAnswers.empty()) return true;
    bool a = askAnswers.front();
    askAnswers.pop_front();
    return a;
  }
  void Inform(int id, const std::string& text) override { Record(id, text); }
  void Error(int id, const std::string& text) override { Record(id, text); }
  Choice AskRetryIgnoreAbort(int id, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    asked.emplace_back(id, text);
    if (fileErrorAnswers.empty()) return Choice::Abort;
    Choice c = fileErrorAnswers.front();
    fileErrorAnswers.pop_front();
    return c;
  }

 private:
  void Record(int id, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    asked.emplace_back(id, text);
  }
  std::mutex mutex_;
};

}  // namespace kv::test
