/*
 * Opens a PreferencesSheet over the fixture's context, and ends it the way the OK and Cancel
 * buttons do.
 */
#include "tests/preferences_ui/preferences_fixture.h"

namespace kv::dialogs::test {

std::unique_ptr<PreferencesSheet> PreferencesTest::Open(std::optional<PreferencesPage> page) {
  auto sheet = std::make_unique<PreferencesSheet>(context, page);
  sheet->show();
  return sheet;
}

bool PreferencesTest::Ok(PreferencesSheet& sheet) {
  sheet.accept();
  // OK counts as having closed the sheet only if the sheet is hidden after accept.
  return !sheet.isVisible();
}

void PreferencesTest::Cancel(PreferencesSheet& sheet) { sheet.reject(); }

}  // namespace kv::dialogs::test
