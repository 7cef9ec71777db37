// Fields of the header, sub-header and footer texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "player/report/header_fields.h"
#include "player/report/user_name.h"

namespace kv::report {
namespace {

TEST(HeaderFieldsTest, FieldsAreReplacedWhateverTheirCase) {
  // Date, time and name, in that order.
  const FieldValues values{"06/15/2003", "01:30:04 PM", "Ann Smith"};
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Printed using Corvane KV-CDPlayer - Page {PAGE}", "Printed using Corvane KV-CDPlayer - Page 12"},
      {"Report printed by {NAME} on {DATE} - {TIME}", "Report printed by Ann Smith on 06/15/2003 - 01:30:04 PM"},
      {"{page}/{Page}/{pAgE}", "12/12/12"},
      {"{Date} {time} {Name}", "06/15/2003 01:30:04 PM Ann Smith"},
      {"of {pages}", "of ##UNKNOWN##"},
      {"{}", "##UNKNOWN##"},
      {"{ page}", "##UNKNOWN##"},
      {"open {page", "open 12"},  // a field runs to the end when no brace closes it
      {"{{page}}", "##UNKNOWN##}"},
      {"a}b{", "a}b##UNKNOWN##"},
      {"no fields", "no fields"},
      {"", ""},
  };
  // Every case is expanded as page 12.
  for (const Case& c : cases) EXPECT_EQ(ExpandFields(c.text, 12, values), c.expected) << c.text;
}

TEST(HeaderFieldsTest, ExpandedTextsAreCutAtTheLimit) {
  // The name is 20000 bytes long, so the expanded text can only come out at the limit.
  const FieldValues values{"", "", std::string(20000, 'n')};
  EXPECT_EQ(ExpandFields("{name}", 1, values).size(), kMaxExpandedLength);
  // With one byte left under the limit, the page number "123" is cut to its first digit.
  EXPECT_EQ(ExpandFields(std::string(kMaxExpandedLength - 1, 'x') + "{page}", 123, values),
            std::string(kMaxExpandedLength - 1, 'x') + "1");
}

// With the zone set to UTC, the local times below are the UTC times of the timestamps.
TEST(HeaderFieldsTest, DateAndTimeAreLocalOnTheTwelveHourClock) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  struct Case {
    std::time_t when;
    const char* date;
    const char* time;
  } cases[] = {
      {1055683805, "06/15/2003", "01:30:04 PM"},  // 13:30:05: seconds in two-second steps
      {1055635200, "06/15/2003", "12:00:00 AM"},  // midnight
      {1055678400, "06/15/2003", "12:00:00 PM"},  // noon
      {1055721599, "06/15/2003", "11:59:58 PM"},
  };
  // 1055683805 is 13:30:05 and shows as 01:30:04 PM, an odd second being rounded down; 1055721599,
  // 23:59:59, shows as 11:59:58 PM.
  for (const Case& c : cases) {
    const FieldValues v = FieldValuesAt(c.when, "Ann");
    EXPECT_EQ(v.date, c.date) << c.when;
    EXPECT_EQ(v.time, c.time) << c.when;
    EXPECT_EQ(v.name, "Ann");
  }
}

// The full name is the first comma-separated field of the account's comment field, trimmed of
// spaces; when that is empty the login is used, and when both are empty the result is empty.
TEST(HeaderFieldsTest, TheNameIsTheAccountsFullNameElseItsLogin) {
  struct Case {
    const char* gecos;
    const char* login;
    const char* expected;
  } cases[] = {
      {"Ann Smith,Room 4,555-1234,", "ann", "Ann Smith"},
      {"Ann Smith", "ann", "Ann Smith"},
      {" Ann Smith ,", "ann", "Ann Smith"},
      {",,,", "ann", "ann"},
      {"", "ann", "ann"},
      {"Zo\xC3\xAB Dupr\xC3\xA9", "zoe", "Zo\xEB Dupr\xE9"},  // UTF-8 in, single bytes out
      {"", "", ""},
  };
  // The gecos text is also the message shown when a case fails.
  for (const Case& c : cases) EXPECT_EQ(NameFromAccount(c.gecos, c.login), c.expected) << c.gecos;
}

}  // namespace
}  // namespace kv::report
