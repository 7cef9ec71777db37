/*
 * Tests the REGEDIT4 text form of a registry key tree. FormatHive writes a tree for one hive;
 * ParseHive reads text back into a tree with an ok flag, an error text and a 1-based error line;
 * IsValidKeyPath limits key names and depth. The checks cover escaping, key order,
 * case-insensitive names, lines that don't belong in a hive, and files cut at any byte. A cut file
 * must read either as damage or as whole values only.
 */
#include "platform/registry_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kv::platform {
namespace {

TEST(RegistryFormatTest, WritesRegedit4WithEscapesParentsAndSortedKeys) {
  RegistryKeyNode root;
  RegistryKeyNode& prefs = root.SubkeyOrCreate("Software").SubkeyOrCreate("Corvane").SubkeyOrCreate("prefs");
  prefs.SetValue({"Email", ValueType::Text, "a\"b\\c", 0});
  prefs.SetValue({"CddbSitePort", ValueType::Dword, {}, 888});
  prefs.SetValue({"", ValueType::Text, "default", 0});
  root.SubkeyOrCreate("Software").SubkeyOrCreate("Alpha");
  // Subkeys come out sorted by name (Alpha before Corvane), and each parent gets its own section
  // even without values. Values keep the order they were set in. 888 is written as eight hex
  // digits, 00000378, and the empty value name as @.
  EXPECT_EQ(FormatHive(Hive::CurrentUser, root),
            "REGEDIT4\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Alpha]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Corvane]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Corvane\\prefs]\r\n"
            "\"Email\"=\"a\\\"b\\\\c\"\r\n"
            "\"CddbSitePort\"=dword:00000378\r\n"
            "@=\"default\"\r\n\r\n");
}

TEST(RegistryFormatTest, TextBytesSurviveAsTheyAre) {
  RegistryKeyNode root;
  // Raw CR and LF, quotes, backslashes and bytes above 0x7F all sit in one text value, and the
  // round trip must return it byte for byte.
  std::string odd = "line1\r\nline2\n\"quoted\" \\ \xE9\xFF\x80 ;[x]";
  root.SubkeyOrCreate("K\xE9y").SetValue({"na\"me\\", ValueType::Text, odd, 0});
  // The root node itself holds a value here, and the largest dword checks that all 32 bits
  // survive.
  root.SetValue({"rootvalue", ValueType::Dword, {}, 0xFFFFFFFFu});
  std::string text = FormatHive(Hive::LocalMachine, root);
  HiveParseResult parsed = ParseHive(Hive::LocalMachine, text);
  ASSERT_TRUE(parsed.ok) << parsed.error << " at line " << parsed.errorLine;
  EXPECT_EQ(parsed.root, root);
  EXPECT_EQ(parsed.root.FindSubkey("K\xC9Y")->FindValue("NA\"ME\\")->text, odd)
      << "names compare ignoring case, Windows-1252 letters included";
}

TEST(RegistryFormatTest, ReaderAcceptsLfCommentsBlankLinesAndShortDwords) {
  // The parser accepts LF-only line ends, a ; comment, a blank line, a lower-case hive name, and a
  // second section for the same key spelled in another case. Both sections' values land in one
  // key, and dword:2A reads as 42.
  HiveParseResult parsed = ParseHive(Hive::ClassesRoot,
                                     "REGEDIT4\n; a comment\n\n[hkey_classes_root\\.dbd]\n@=\"dbdfile\"\n"
                                     "\"n\"=dword:2A\n[HKEY_CLASSES_ROOT\\.dbd]\n\"m\"=\"\"\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const RegistryKeyNode* key = parsed.root.FindSubkey(".DBD");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->FindValue("")->text, "dbdfile");
  EXPECT_EQ(key->FindValue("n")->dword, 42u);
  EXPECT_EQ(key->FindValue("m")->text, "");
}

TEST(RegistryFormatTest, RejectsWhatIsNotAHive) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t line;
  } cases[] = {
      {"empty file", "", 1},
      {"no header", "[HKEY_CURRENT_USER\\a]\r\n", 1},
      {"unicode export header", "Windows Registry Editor Version 5.00\r\n", 1},
      {"value before any key", "REGEDIT4\r\n\"a\"=\"b\"\r\n", 2},
      {"key of another hive", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\a]\r\n", 2},
      {"key line without bracket", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a\r\n", 2},
      {"empty key component", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a\\\\b]\r\n", 2},
      {"unterminated text", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=\"abc\r\n", 3},
      {"bad escape", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=\"a\\nb\"\r\n", 3},
      {"dword too long", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=dword:123456789\r\n", 3},
      {"dword without digits", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=dword:\r\n", 3},
      {"binary value", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=hex:01,02\r\n", 3},
      {"text after a value", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=\"x\" junk\r\n", 3},
      {"value given twice", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=\"x\"\r\n\"V\"=\"y\"\r\n", 4},
      {"stray line", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\nhello\r\n", 3},
      {"truncated mid-name", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"ab", 3},
      // A file cut while written: a last line without its line end is never taken as whole.
      {"header without line end", "REGEDIT4", 1},
      {"key line without line end", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]", 2},
      {"key line cut after CR", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r", 2},
      {"comment without line end", "REGEDIT4\r\n; note", 2},
      {"dword cut in its digits", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"BackColor\"=dword:00", 3},
      {"whole dword without line end", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=dword:00404000", 3},
      {"dword cut after CR", "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=dword:00404000\r", 3},
      {"text without line end", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"v\"=\"abc\"", 3},
  };
  for (const Case& c : cases) {
    HiveParseResult parsed = ParseHive(Hive::CurrentUser, c.bytes);
    EXPECT_FALSE(parsed.ok) << c.what;
    EXPECT_EQ(parsed.errorLine, c.line) << c.what;
    // A rejected file gives no partial tree, even when valid key lines came before the faulty one.
    EXPECT_TRUE(parsed.root.subkeys.empty()) << c.what;
  }
}

// A hive cut at any byte (a copy broken off, a disk that filled while another program wrote in place)
// reads either as damage or as the values before the cut, each whole: never a value with a wrong
// number or text, and never a cut value taken for a whole one.
TEST(RegistryFormatTest, HiveCutAtAnyByteIsDamageOrWholeValues) {
  RegistryKeyNode root;
  RegistryKeyNode& prefs = root.SubkeyOrCreate("Software").SubkeyOrCreate("Corvane").SubkeyOrCreate("prefs");
  prefs.SetValue({"CddbSite", ValueType::Text, "gnudb.gnudb.org", 0});
  prefs.SetValue({"BackColor", ValueType::Dword, {}, 0x00404000});
  prefs.SetValue({"Footer", ValueType::Text, "two\r\nlines \"quoted\"", 0});
  RegistryKeyNode& general = root.SubkeyOrCreate("Software").SubkeyOrCreate("Corvane").SubkeyOrCreate("general");
  general.SetValue({"Volume", ValueType::Dword, {}, 0x50});
  general.SetValue({"DureeIntro", ValueType::Dword, {}, 10});
  const std::string whole = FormatHive(Hive::CurrentUser, root);
  ASSERT_TRUE(ParseHive(Hive::CurrentUser, whole).ok);

  // Flattens a tree into (key path, value) pairs. The generic lambda takes itself as an argument
  // because a lambda can't name itself to recurse.
  auto valuesOf = [](const RegistryKeyNode& tree) {
    std::vector<std::pair<std::string, RegistryValue>> out;
    auto walk = [&](auto& self, const RegistryKeyNode& key, const std::string& path) -> void {
      for (const RegistryValue& v : key.values) out.emplace_back(path, v);
      for (const RegistryKeyNode& sub : key.subkeys) self(self, sub, path + "\\" + sub.name);
    };
    walk(walk, tree, "");
    return out;
  };
  const auto all = valuesOf(root);
  // Every prefix of the text is parsed, from empty to one byte short of the whole.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const std::string bytes = whole.substr(0, cut);
    HiveParseResult parsed = ParseHive(Hive::CurrentUser, bytes);
    if (!parsed.ok) {
      // A failed parse must hand back neither keys nor values.
      EXPECT_TRUE(parsed.root.subkeys.empty() && parsed.root.values.empty()) << "cut at " << cut;
      continue;
    }
    // A prefix accepted as a hive must end at a line end. If a prefix ending mid-line parsed, a
    // cut line would have been taken for a whole one.
    EXPECT_EQ(bytes.back(), '\n') << "a cut inside a line read as whole, at " << cut;
    for (const auto& [path, value] : valuesOf(parsed.root)) {
      // Each value read must equal a written RegistryValue at the same path, so a wrong name,
      // type, text or number fails.
      const bool original = std::find(all.begin(), all.end(), std::make_pair(path, value)) != all.end();
      EXPECT_TRUE(original) << path << "\\" << value.name << " read as another value, cut at " << cut;
    }
  }
  // The example of a cut file: the colour's digits broken off at the end.
  const std::size_t colour = whole.find("\"BackColor\"=dword:00") + std::string("\"BackColor\"=dword:00").size();
  EXPECT_FALSE(ParseHive(Hive::CurrentUser, whole.substr(0, colour)).ok);
}

TEST(RegistryFormatTest, KeyPathsAreValidated) {
  // The empty path and paths with a leading or trailing backslash are valid; an empty component
  // between two backslashes, or a line break, is not.
  EXPECT_TRUE(IsValidKeyPath(""));
  EXPECT_TRUE(IsValidKeyPath("Software\\Corvane\\KV-CDPlayer 2.5"));
  EXPECT_TRUE(IsValidKeyPath("\\Software\\"));
  EXPECT_FALSE(IsValidKeyPath("a\\\\b"));
  EXPECT_FALSE(IsValidKeyPath("a\nb"));
  // One component may be 255 bytes long but not 256.
  EXPECT_FALSE(IsValidKeyPath(std::string(256, 'x')));
  EXPECT_TRUE(IsValidKeyPath(std::string(255, 'x')));
  // deep has 512 components, which is accepted; one more component is refused both by
  // IsValidKeyPath and by the parser.
  std::string deep = "k";
  for (int i = 1; i < 512; ++i) deep += "\\k";
  EXPECT_TRUE(IsValidKeyPath(deep));
  EXPECT_FALSE(IsValidKeyPath(deep + "\\k"));
  EXPECT_FALSE(ParseHive(Hive::CurrentUser, "REGEDIT4\r\n[HKEY_CURRENT_USER\\" + deep + "\\k]\r\n").ok)
      << "a hive file nesting keys without end is refused, not walked";
  EXPECT_TRUE(ParseHive(Hive::CurrentUser, "REGEDIT4\r\n[HKEY_CURRENT_USER\\" + deep + "]\r\n").ok);
}

}  // namespace
}  // namespace kv::platform
