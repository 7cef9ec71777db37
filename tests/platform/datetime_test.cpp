/*
 * Checks how a civil date and time pack into the two 16-bit DOS words and the text made from them:
 * a twelve-hour clock with zero padding, mm/dd/yyyy dates, and durations.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

struct DateTimeCase {
  CivilTime civil;
  const char* dateTime;
  const char* time;
};

TEST(DateTimeTest, TwelveHourDialAndPadding) {
  // Hour 0 shows as 12 AM and hour 12 as 12 PM. Seconds are kept in two-second steps, so 23:07:09
  // stores 4 and reads back as 11:07:08 PM.
  const DateTimeCase cases[] = {
      {{2000, 1, 2, 0, 5, 6}, "01/02/2000 - 12:05:06 AM", "12:05:06 AM"},
      {{2000, 1, 2, 11, 59, 58}, "01/02/2000 - 11:59:58 AM", "11:59:58 AM"},
      {{2000, 1, 2, 12, 0, 0}, "01/02/2000 - 12:00:00 PM", "12:00:00 PM"},
      {{1999, 12, 31, 23, 7, 9}, "12/31/1999 - 11:07:08 PM", "11:07:08 PM"},  // odd seconds are halved
  };
  for (const auto& c : cases) {
    DosDateTime p = PackDosDateTime(c.civil);
    EXPECT_EQ(FormatDateTime(p), c.dateTime);
    EXPECT_EQ(FormatTime(p), c.time);
  }
}

TEST(DateTimeTest, PackedWordsHaveTheDosLayout) {
  DosDateTime p = PackDosDateTime({2024, 5, 17, 13, 45, 30});
  EXPECT_EQ(p.date, ((2024 - 1980) << 9) | (5 << 5) | 17);
  // The time word holds seconds halved: 30 seconds is stored as 15, and unpacking doubles it back
  // to 30.
  EXPECT_EQ(p.time, (13 << 11) | (45 << 5) | 15);
  CivilTime back = UnpackDosDateTime(p);
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.second, 30);
  EXPECT_EQ(FormatDate(p), "05/17/2024");
}

TEST(DateTimeTest, ZeroDateGivesEmptyText) { EXPECT_EQ(FormatDateTime({0, 1234}), ""); }

TEST(DateTimeTest, Durations) {
  // Under an hour the form is m:ss; from 3600 on it is h:mm:ss, so 37230 = 10*3600 + 20*60 + 30
  // gives 10:20:30.
  const std::pair<long, const char*> cases[] = {
      {0, "0:00"}, {59, "0:59"}, {61, "1:01"}, {3599, "59:59"}, {3600, "1:00:00"}, {37230, "10:20:30"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}

}  // namespace
}  // namespace kv::platform
