#pragma once
// The start-up splash: a borderless window, always on top, 529 x 169 pixels, centred on the screen,
// showing skin picture 1 (light grey when there is none). It is shown while the database loads and
// goes when the player window is up, or as soon as another window of the program appears, so that
// no question or message of the start is hidden behind it. User-interface thread only.

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace kv::dialogs {

class SplashWindow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 529;
  static constexpr int kHeight = 169;

  // `picture`: skin picture 1; a null or differently sized one gives the grey face.
  explicit SplashWindow(const QImage& picture);
  ~SplashWindow() override;

  // Shows it centred on the primary screen and paints it at once (the start goes on without
  // returning to the event loop for a while).
  void ShowNow();

  // Where the splash goes on a screen of `screen` (its available area): centred.
  static QRect PlaceOn(const QRect& screen);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace kv::dialogs
