/*
 * Checks the strings the disc properties pages show for a made-up disc: MiscTextsOf gives the
 * Miscellaneous page's date, track count, hex product id, total time, CDDB id and server, and the
 * track helpers give a bracketed length and a one-based label. Each date case is packed with
 * platform::PackDosDateTime and stored in the disc's CddbDate and CddbTime fields.
 */
#include "player/dialogs/properties/properties_texts.h"

#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "tests/properties_ui/sheet_fixture.h"

namespace kv::dialogs {
namespace {

TEST(PropertiesTexts, TheMiscellaneousPage) {
  db::CDisqueObject disc;
  // Twelve tracks of 300 seconds give DiscLength 3600, hence "1:00:00", and start at 2, 302, 602
  // ... 3302 seconds.
  test::MakeDisc(disc, 12, 300);
  disc.InternalId = static_cast<std::int32_t>(0xFEDC0012u);
  disc.CddbServer = "freedb.example";
  struct Case {
    platform::CivilTime read;
    bool zeroDate;
    const char* date;
  };
  const Case cases[] = {
      {{2001, 7, 4, 12, 30, 10}, false, "07/04/2001 - 12:30:10 PM"},  // half past noon
      {{2001, 7, 4, 0, 30, 0}, false, "07/04/2001 - 12:30:00 AM"},    // half past midnight
      {{1999, 12, 31, 23, 59, 58}, false, "12/31/1999 - 11:59:58 PM"},
      {{}, true, ""},
  };
  for (const Case& c : cases) {
    const platform::DosDateTime packed = platform::PackDosDateTime(c.read);
    disc.CddbDate = c.zeroDate ? 0 : packed.date;
    disc.CddbTime = c.zeroDate ? 0x6000 : packed.time;  // a time without a date shows nothing
    const MiscTexts texts = MiscTextsOf(disc);
    EXPECT_EQ(texts.date, c.date);
    EXPECT_EQ(texts.totalTracks, "12");
    EXPECT_EQ(texts.productId, "FEDC0012");
    EXPECT_EQ(texts.totalTime, "1:00:00");
    // The expected id is the comment's three numbers in hex: 87 is 0x57, 3600 is 0x0E10, 12 is
    // 0x0C.
    EXPECT_EQ(texts.cddbId, "570E100C") << "digit sum 87, 3600 seconds, 12 tracks";
    EXPECT_EQ(texts.server, "freedb.example");
  }
  disc.DiscLength = 3599;
  EXPECT_EQ(MiscTextsOf(disc).totalTime, "59:59");
}

TEST(PropertiesTexts, TrackLengthsAndLabels) {
  db::CTrackObject track;
  EXPECT_EQ(TrackLengthText(track), "") << "a length of 0 is not shown";
  track.LengthSeconds = 65;
  EXPECT_EQ(TrackLengthText(track), "(1:05)");
  track.LengthSeconds = 4000;
  // Unlike the disc's total time, a track length never rolls into hours: 4000 seconds is 66
  // minutes 40.
  EXPECT_EQ(TrackLengthText(track), "(66:40)");
  EXPECT_EQ(TrackLabelText(0), "Track 1");
  EXPECT_EQ(TrackLabelText(98), "Track 99");
}

}  // namespace
}  // namespace kv::dialogs
