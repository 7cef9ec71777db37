// Desktop entry values and Exec arguments: what we write reads back as the same arguments.

#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

using Args = std::vector<std::string>;

// Program paths a user's folders can hold: each comes back whole from the written Exec line.
TEST(DesktopEntryTest, ExecArgumentReadsBackAsWritten) {
  const char* paths[] = {
      "/opt/kvcdplay",
      "/home/u/My Programs/kvcdplay",
      "/home/u/\"quoted\"/kvcdplay",
      "/home/u/$HOME/`id`/kvcdplay",
      "/home/u/back\\slash/kvcdplay",
      "/home/u/100%/%u/kvcdplay",
      "/home/u/Musique \xc3\xa9t\xc3\xa9/kvcdplay",
      "/home/u/semi;colon=equals#hash/kvcdplay",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    const std::string line = DesktopEntryValue(DesktopExecArgument(path) + " play %u");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(SplitDesktopExec(UnescapeDesktopEntryValue(line)), (Args{path, "play", "%u"}));
  }
}

TEST(DesktopEntryTest, ExecArgumentQuotingIsTheFormatsOwn) {
  EXPECT_EQ(DesktopExecArgument("/opt/a b"), "\"/opt/a b\"");
  EXPECT_EQ(DesktopExecArgument("a\"b`c$d\\e"), "\"a\\\"b\\`c\\$d\\\\e\"");
  EXPECT_EQ(DesktopExecArgument("50%"), "\"50%%\"");
  // The value escape comes on top: each backslash of the quoting is doubled in the file.
  EXPECT_EQ(DesktopEntryValue(DesktopExecArgument("a\\b")), "\"a\\\\\\\\b\"");
}

TEST(DesktopEntryTest, SplitExec) {
  struct Case {
    const char* exec;
    std::optional<Args> args;
  };
  const Case cases[] = {
      {"kvcdplay %f", Args{"kvcdplay", "%f"}},
      {"  /usr/bin/kvcdplay   play  %u ", Args{"/usr/bin/kvcdplay", "play", "%u"}},
      {"\"/opt/My Player/kvcdplay\" %F", Args{"/opt/My Player/kvcdplay", "%F"}},
      {"\"a\\\"b\" \"c\\$d\" \"e\\\\f\"", Args{"a\"b", "c$d", "e\\f"}},
      {"\"100%%\" 50%%", Args{"100%", "50%"}},
      {"\"\"", Args{""}},
      {"", Args{}},
      {"\"/opt/kvcdplay %u", std::nullopt},
      {"\"ends in a backslash\\", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDesktopExec(c.exec), c.args) << c.exec;
}

TEST(DesktopEntryTest, UnescapeValue) {
  struct Case {
    const char* value;
    const char* text;
  };
  const Case cases[] = {
      {"a\\sb", "a b"},          {"line\\nbreak", "line\nbreak"}, {"tab\\there", "tab\there"},
      {"cr\\r", "cr\r"},         {"back\\\\slash", "back\\slash"}, {"other\\q", "other\\q"},
      {"trailing\\", "trailing\\"}, {"\\\\s", "\\s"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeDesktopEntryValue(c.value), c.text) << c.value;
  EXPECT_EQ(UnescapeDesktopEntryValue(DesktopEntryValue("a\\b\nc\rd")), "a\\b\nc\rd");
}

}  // namespace
}  // namespace kv::platform
