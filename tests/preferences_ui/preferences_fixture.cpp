#include "tests/preferences_ui/preferences_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace kv::dialogs::test {

std::unique_ptr<PreferencesSheet> PreferencesTest::Open(std::optional<PreferencesPage> page) {
  auto sheet = std::make_unique<PreferencesSheet>(context, page);
  sheet->show();
  return sheet;
}

bool PreferencesTest::Ok(PreferencesSheet& sheet) {
  sheet.accept();
  return !sheet.isVisible();
}

void PreferencesTest::Cancel(PreferencesSheet& sheet) { sheet.reject(); }

bool WaitUntil(const std::function<bool()>& done, int limit) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limit) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

}  // namespace kv::dialogs::test
