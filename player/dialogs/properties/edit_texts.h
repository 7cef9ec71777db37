#pragma once
// Record texts (Windows-1252, line breaks as CR LF) in the sheet's edit boxes and back, and the
// rule that keeps a text the user did not touch byte for byte: it is written back only when its
// box no longer shows what was loaded into it.

#include <QString>

#include <string>
#include <string_view>

class QPlainTextEdit;

namespace kv::dialogs {

// A multi-line record text for a box: CR LF, and a lone CR or LF, become line breaks.
QString MultiLineFromAnsi(std::string_view ansi);
// A multi-line box's text for the record: each line break becomes CR LF.
std::string MultiLineToAnsi(const QString& text);
// What a multi-line box holds, exactly (no-break spaces stay; line breaks as '\n').
QString PlainTextOf(const QPlainTextEdit& box);

// A text loaded into a box, and whether the box has moved away from it.
class LoadedText {
 public:
  void Loaded(const QString& shown) { shown_ = shown; }
  bool ChangedIn(const QString& now) const { return now != shown_; }

 private:
  QString shown_;
};

}  // namespace kv::dialogs
