#pragma once
// Discs and helpers of the disc properties tests: a made-up disc, a context whose CDDB hooks the
// test scripts, and the points of list lines for mouse events.

#include <QListWidget>
#include <QPoint>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/database/disque_object.h"
#include "player/dialogs/properties/disc_properties_sheet.h"
#include "tests/support/fake_prompter.h"

namespace kv::dialogs::test {

// `count` tracks of `seconds` each (the first at 0:02.00), titled "Song 1"... when `titled`, with
// the disc texts and identifiers filled.
void MakeDisc(db::CDisqueObject& disc, int count, int seconds = 200, bool titled = true);

// The record's bytes as the database stores it: equal bytes, equal record.
std::string RecordBytes(const db::CDisqueObject& disc);

struct SheetContext {
  kv::test::FakePrompter prompter;
  std::vector<std::string> categories{"blues", "classical", "folk", "jazz", "misc", "rock"};
  int categoryLoads = 0;
  DiscPropertiesContext Make();
};

// The middle of line `row` of a list's viewport (the list must be shown); the point below the last
// line when `row` is the line count.
QPoint LinePoint(QListWidget& list, int row);

// Runs `act` on the sheet once it shows modally (the test's own call is then inside exec()).
void WhenSheetShows(std::function<void(DiscPropertiesSheet&)> act);

// Types `text` into `widget` key by key, as a keyboard with those characters would (QTest's own
// typing knows ASCII only).
void TypeText(QWidget* widget, const QString& text);

// Shows a widget and lets the offscreen platform lay it out.
void ShowAndSettle(QWidget& widget);

}  // namespace kv::dialogs::test
