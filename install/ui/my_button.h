#pragma once
// CMyButton: the skinned layout's drawn push button. It paints its sprite (normal or pressed) from
// the sheet and an embossed label; pressing captures the mouse, moving shows it pressed only while
// the pointer is inside, and releasing inside sends its request to the window. It takes no focus.
// User-interface thread only.

#include <QFont>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

#include "install/ui/installer_layout.h"

namespace kv::install::ui {

class MyButton : public QWidget {
 public:
  // `sheet` must outlive the button; `send` receives the button's request identifier; `busy`
  // tells whether a worker runs (for the cursor).
  MyButton(QWidget* parent, const DrawnButton& place, const QImage& sheet, const QString& label, const QFont& font,
           std::function<void(int)> send, std::function<bool()> busy);

  int id() const { return place_.id; }
  bool pressed() const { return pressed_; }
  // The three passes of the embossed label: colour and rectangle, in drawing order.
  struct LabelPass {
    QColor colour;
    QRect rect;
  };
  static std::array<LabelPass, 3> LabelPasses(const QRect& label, bool pressed);
  // Cursor 109 while a worker runs, else 104.
  void UpdateCursor();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  DrawnButton place_;
  const QImage& sheet_;
  QString label_;
  QFont font_;
  std::function<void(int)> send_;
  std::function<bool()> busy_;
  bool pressed_ = false;
  bool tracking_ = false;
};

}  // namespace kv::install::ui
