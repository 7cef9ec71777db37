/*
 * Builds test discs and drives Qt widgets for the disc properties tests. MakeDisc lays tracks end
 * to end in frames of 1/75 s and derives the lead-out and length from the total;
 * SheetContext::Make returns a context whose category list is read through a counting lambda; the
 * other helpers turn list rows into points, wait for the modal sheet with a polling timer, send
 * characters as key events and show a widget until it is laid out.
 */
#include "tests/properties_ui/sheet_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include "player/database/database_file.h"
#include "tests/ui/qt_test_app.h"

namespace kv::dialogs::test {

void MakeDisc(db::CDisqueObject& disc, int count, int seconds, bool titled) {
  disc.Reset();
  // 150 frames is two seconds at 75 frames a second; 3 tracks of 600 s start at 150, 45150 and
  // 90150, and the lead-out is 135150.
  int start = 150;
  for (int i = 0; i < count; ++i) {
    db::CTrackObject track;
    track.SetStart(db::Msf::FromFrames(start));
    track.SetLength(db::Msf::FromFrames(seconds * 75));
    if (titled) track.Title = "Song " + std::to_string(i + 1);
    disc.Tracks.push_back(track);
    start += seconds * 75;
  }
  const db::Msf leadOut = db::Msf::FromFrames(start);
  disc.LeadOutMin = leadOut.minute;
  disc.LeadOutSec = leadOut.second;
  disc.LeadOutFrame = start;
  disc.DiscLength = count * seconds;
  disc.InternalId = 0x00123456;
  if (count > 0) disc.ComputeCddbId();
  if (titled) {
    disc.Title = "Blue Train";
    disc.Artist = "The Quartet";
    disc.Category = "jazz";
    disc.Year = "1957";
  }
}

std::string RecordBytes(const db::CDisqueObject& disc) { return db::EncodeDiscRecord(disc); }

DiscPropertiesContext SheetContext::Make() {
  DiscPropertiesContext context{prompter};
  // Each call reads the current vector and counts a load, so a test may change categories after
  // Make and see the change on the next load.
  context.categories = [this] {
    ++categoryLoads;
    return categories;
  };
  context.displayColor = QColor(0, 200, 255);
  return context;
}

QPoint LinePoint(QListWidget& list, int row) {
  if (row < list.count()) return list.visualItemRect(list.item(row)).center();
  if (list.count() == 0) return {list.viewport()->width() / 2, 5};
  const QRect last = list.visualItemRect(list.item(list.count() - 1));
  // One line height below the last line's bottom edge, past every line.
  return {last.center().x(), last.bottom() + last.height()};
}

void WhenSheetShows(std::function<void(DiscPropertiesSheet&)> act) {
  auto* timer = new QTimer(&ui::test::App());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
    if (auto* sheet = dynamic_cast<DiscPropertiesSheet*>(QApplication::activeModalWidget())) {
      // Stopped before act runs, so act runs only once even if it spins an event loop of its own.
      timer->stop();
      timer->deleteLater();
      act(*sheet);
    }
  });
  timer->start();
}

void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    // Key_unknown with the character as the event text, so the widget takes the text rather than a
    // key code.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

void ShowAndSettle(QWidget& widget) {
  ui::test::App();
  widget.show();
  QApplication::processEvents();
  (void)QTest::qWaitForWindowExposed(&widget);
  QApplication::processEvents();
}

}  // namespace kv::dialogs::test
