// What the running player tells the X11 desktop for a second start's notification id.

#include "player/kvcdplay/x11_activation.h"

#include <gtest/gtest.h>

namespace kv::kvcdplay {
namespace {

TEST(X11ActivationTest, TimeOfTheUsersAction) {
  struct Case {
    const char* id;
    std::uint32_t time;
  } cases[] = {
      {"kwin-2143-host-1_TIME30171913", 30171913u},
      {"gnome-shell/Files/9931-1-host_TIME1712", 1712u},
      {"_TIME_TIME55", 55u},                  // the last one counts
      {"launcher-1_TIME", 0u},                // no digits
      {"launcher-1_TIME12x", 0u},             // not a number to the end
      {"launcher-1_TIME99999999999", 0u},     // more than 32 bits
      {"no time here", 0u},
      {"", 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(StartupIdTime(c.id), c.time) << c.id;
}

TEST(X11ActivationTest, RemoveMessageQuotesWhatNeedsIt) {
  EXPECT_EQ(StartupRemoveMessage("kwin-1_TIME5"), "remove: ID=kwin-1_TIME5");
  EXPECT_EQ(StartupRemoveMessage("my id"), "remove: ID=\"my id\"");
  EXPECT_EQ(StartupRemoveMessage("a\"b\\c"), "remove: ID=\"a\\\"b\\\\c\"");
}

}  // namespace
}  // namespace kv::kvcdplay
