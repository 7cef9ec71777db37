#pragma once
// platform::Prompter for Qt: the player's message boxes by string number, modal over the window
// given, with the program's title, the icon of their kind and their buttons (Yes/No for a
// question, OK for information and errors, Abort/Retry/Ignore for a file error). User-interface
// thread only: a worker asks through the core's marshalling prompter, which posts here.

#include <QPointer>

#include "platform/prompter.h"

class QWidget;

namespace kv::ui {

class QtPrompter final : public platform::Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  // The window the boxes belong to (nullptr: none).
  void SetParent(QWidget* parent) { parent_ = parent; }

  bool Ask(int stringId, const std::string& text) override;
  void Inform(int stringId, const std::string& text) override;
  void Error(int stringId, const std::string& text) override;
  Choice AskRetryIgnoreAbort(int stringId, const std::string& text) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace kv::ui
