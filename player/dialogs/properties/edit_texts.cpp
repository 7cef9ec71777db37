/*
 * Converts multi-line text between ANSI strings whose lines end in CR or CR LF and Qt text whose
 * lines end in LF, and reads a plain-text box without losing its no-break spaces.
 */
#include "player/dialogs/properties/edit_texts.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "player/ui/qt_text.h"

namespace kv::dialogs {

QString MultiLineFromAnsi(std::string_view ansi) {
  std::string lines;
  lines.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '\r') {
      lines += '\n';
      // A CR LF pair becomes a single LF, and so does a lone CR; for example, "a\r\nb\rc" becomes
      // "a\nb\nc".
      if (i + 1 < ansi.size() && ansi[i + 1] == '\n') ++i;
    } else {
      lines += ansi[i];
    }
  }
  return ui::FromAnsi(lines);
}

std::string MultiLineToAnsi(const QString& text) {
  const std::string ansi = ui::ToAnsi(text);
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 16);
  for (char c : ansi) {
    // Each LF gains a CR in front, so "a\nb" becomes "a\r\nb".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

QString PlainTextOf(const QPlainTextEdit& box) {
  // toPlainText() would turn no-break spaces (byte A0) into blanks.
  QString text = box.document()->toRawText();
  // The raw text separates blocks with a paragraph separator, which becomes LF here.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace kv::dialogs
