#pragma once
// The licence and information dialogs: one construction around a read-only rich-text view with
// both scroll bars, placed at (10, 10) and sized to the client less 20 by 50. The information
// dialog has OK and "&Print.."; the licence dialog asks whether the terms are accepted with
// "&Yes" / "&No" and also prints. Printing goes through the system's print dialog and prints the
// whole text on pages with half-inch margins as the document "Informations".
// User-interface thread only.

#include <QDialog>
#include <QFont>

class QPrinter;
class QTextBrowser;

namespace kv::install::ui {

class RichTextDialog : public QDialog {
 public:
  enum class Kind { Information, Licence };
  // `richText`: the resource's text (HTML). `font`: the font of the dialog's own controls.
  RichTextDialog(QWidget* parent, Kind kind, const QString& richText, const QFont& font);

  QTextBrowser* view() const { return view_; }
  // Prints the text on `printer` (what "&Print.." does once the print dialog was accepted).
  void PrintTo(QPrinter& printer) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Print();

  QTextBrowser* view_;
};

}  // namespace kv::install::ui
