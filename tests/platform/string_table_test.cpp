/*
 * Checks the numbered text table. LoadString returns the text for an id, or an empty string for an
 * unknown one, while FindString returns nullopt for an unknown id. Every id from AllStringIds must
 * map to non-empty text on a single line, except strings::kDocumentType.
 */
#include "platform/string_table.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

TEST(StringTableTest, KnownTextsByNumber) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {38, "KV-CDPlayer 2.5"},
      {105, "You can import these discs later by manually import the file named 'KVCDPLAY.DBD' located in the v2.1 folder."},
      {255, "Digital Imput Line"},
      {266, "Compact Disc Database Report"},
      {267, "Report printed by {NAME} on {DATE} - {TIME}"},
      {268, "Printed using Corvane KV-CDPlayer - Page {PAGE}"},
      {54000, "Track 1"},
      {54009, "Track 10"},
      {54029, "Restore"},  // button 130
      {55093, "Please wait..."},
  };
  // Streaming the id names the failing case, since all cases share one assertion.
  for (const Case& c : cases) EXPECT_EQ(LoadString(c.id), c.text) << c.id;
}

TEST(StringTableTest, UnknownNumbersAreEmpty) {
  EXPECT_EQ(LoadString(0), "");
  EXPECT_EQ(FindString(99999), std::nullopt);
  // 265 is unknown while 266 and 267 exist, so ids are not contiguous.
  EXPECT_EQ(FindString(265), std::nullopt);
}

TEST(StringTableTest, EveryTextIsNonEmptyAndSingleLineExceptTheDocumentType) {
  for (int id : AllStringIds()) {
    std::string text = LoadString(id);
    EXPECT_FALSE(text.empty()) << id;
    // The document-type text is the one entry allowed to span lines.
    if (id != strings::kDocumentType) {
      EXPECT_EQ(text.find('\n'), std::string::npos) << id;
    }
  }
}

}  // namespace
}  // namespace kv::platform
