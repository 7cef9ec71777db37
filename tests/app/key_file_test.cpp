// Edits of key files keep every byte that is not the edited line.

#include "player/app/key_file.h"

#include <gtest/gtest.h>

namespace kv::app {
namespace {

// Each edit is checked against the whole expected text, then read back with FindKeyFileValue: a
// removal must read as nullopt and a set as the new value. Lines that are replaced or added end in
// "\n" even in a CR LF file, and a key in another group or with a locale suffix is left alone.
TEST(KeyFileTest, SetKeepsEverythingElse) {
  struct Case {
    const char* what;
    const char* before;
    const char* key;
    std::optional<std::string> value;
    const char* after;
  };
  const Case cases[] = {
      {"empty file", "", "k", "v", "[G]\nk=v\n"},
      {"group added after the others, a blank line between",
       "# mine\n[Other]\nk=x", "k", "v", "# mine\n[Other]\nk=x\n\n[G]\nk=v\n"},
      {"value replaced in place, comments and other keys kept",
       "[G]\n# note\na=1\nk = old \nb=2\n", "k", "v", "[G]\n# note\na=1\nk=v\nb=2\n"},
      {"new key after the group's last entry, before its trailing comment",
       "[G]\na=1\n\n# end of G\n[H]\nk=h\n", "k", "v", "[G]\na=1\nk=v\n\n# end of G\n[H]\nk=h\n"},
      {"new key in an empty group", "[G]\n[H]\n", "k", "v", "[G]\nk=v\n[H]\n"},
      {"new key in a group that ends the file without a line end", "[G]\na=1", "k", "v", "[G]\na=1\nk=v\n"},
      {"duplicates: the last line changed, the others gone",
       "[G]\nk=1\n[H]\nk=h\n[G]\nk=2\nz=0\n", "k", "v", "[G]\n[H]\nk=h\n[G]\nk=v\nz=0\n"},
      {"removed", "[G]\na=1\nk=v\nb=2\n", "k", std::nullopt, "[G]\na=1\nb=2\n"},
      {"removing a missing key changes nothing", "[G]\na=1\n", "k", std::nullopt, "[G]\na=1\n"},
      {"same key in another group untouched", "[H]\nk=h\n[G]\nk=g\n", "k", "v", "[H]\nk=h\n[G]\nk=v\n"},
      {"CR LF lines kept, header with blanks found",
       "[G]  \r\na=1\r\nk=old\r\n", "k", "v", "[G]  \r\na=1\r\nk=v\n"},
      {"a localized key is another key", "[G]\nk[fr]=x\n", "k", "v", "[G]\nk[fr]=x\nk=v\n"},
      {"a commented-out key is a comment", "[G]\n#k=v\n", "k", "w", "[G]\nk=w\n#k=v\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string after = SetKeyFileValue(c.before, "G", c.key, c.value);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(FindKeyFileValue(after, "G", c.key), c.value);
  }
}

// Keys before any group and commented keys are ignored. When a group appears more than once, the
// last value wins. Blanks around the key and value and a trailing CR are trimmed, but blanks
// inside a value are kept ("a b").
TEST(KeyFileTest, FindTakesTheLastValueOfItsGroup) {
  const std::string text =
      "k=before any group\n[H]\nk=h\n[G]\n# k=comment\n  k  =  first  \n[G]\nk=second\r\n[H]\nk=h2\n";
  EXPECT_EQ(FindKeyFileValue(text, "G", "k"), "second");
  EXPECT_EQ(FindKeyFileValue(text, "H", "k"), "h2");
  EXPECT_EQ(FindKeyFileValue(text, "G", "missing"), std::nullopt);
  EXPECT_EQ(FindKeyFileValue(text, "Missing", "k"), std::nullopt);
  EXPECT_EQ(FindKeyFileValue("[G]\nk  =  a b \n", "G", "k"), "a b");
}

// Splitting trims each entry and drops empty ones. Joining writes a ';' after every entry, the
// last one included.
TEST(KeyFileTest, Lists) {
  EXPECT_EQ(SplitKeyFileList("a.desktop;b.desktop;"), (std::vector<std::string>{"a.desktop", "b.desktop"}));
  EXPECT_EQ(SplitKeyFileList(" a.desktop ; ;b.desktop"), (std::vector<std::string>{"a.desktop", "b.desktop"}));
  EXPECT_TRUE(SplitKeyFileList("").empty());
  EXPECT_EQ(JoinKeyFileList({"a.desktop", "b.desktop"}), "a.desktop;b.desktop;");
}

}  // namespace
}  // namespace kv::app
