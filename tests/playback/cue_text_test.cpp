// The CD-TEXT of CUE sheets: TITLE and PERFORMER lines in either code page, a CDTEXTFILE, and
// malformed text lines, which leave a disc that plays but has no titles.

#include <gtest/gtest.h>

#include "player/playback/cue_image.h"
#include "tests/playback/cd_text_writer.h"
#include "tests/support/test_support.h"

namespace kv::playback {
namespace {

// A printf template of two audio tracks in a.bin, with track 2 starting at 75 frames. Each %s sits
// between a TRACK and its INDEX, so a case's lines land inside that track.
constexpr const char* kTracks =
    "FILE a.bin BINARY\n"
    "  TRACK 01 AUDIO\n%s"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n%s"
    "    INDEX 01 00:01:00\n";

// A sheet of two tracks with `head` before them and `one`/`two` in them, beside its BIN.
std::optional<DiscImage> Sheet(const test::ScratchDir& dir, const std::string& head, const std::string& one,
                               const std::string& two) {
  // 150 zero-filled 2352-byte sectors, long enough to hold track 2's start at frame 75, so the
  // image loads.
  test::WriteFile(dir / "a.bin", std::string(150 * 2352, '\0'));
  char body[512];
  // `body` holds 512 bytes and snprintf cuts anything longer, so the per-track texts of the cases
  // must stay short.
  std::snprintf(body, sizeof body, kTracks, one.c_str(), two.c_str());
  test::WriteFile(dir / "a.cue", head + body);
  std::string error;
  auto image = LoadCueImage((dir / "a.cue").string(), error);
  EXPECT_TRUE(image) << error;
  return image;
}

// The expected values show UTF-8 sheets turned into Windows-1252 bytes, with '?' for each
// character that has none there. A sheet that is not UTF-8 keeps its bytes. Missing texts come out
// empty, with one title entry per track. A PERFORMER inside a track does not become the disc
// artist.
TEST(CueTextTest, TitlesAndPerformerInEitherCodePage) {
  struct Case {
    const char* what;
    std::string head, one, two;
    DiscText expected;
  };
  const Case cases[] = {
      {"ASCII", "PERFORMER \"The Band\"\nTITLE \"The Album\"\n", "    TITLE \"One\"\n", "    TITLE Two\n",
       {"The Band", "The Album", {"One", "Two"}}},
      {"UTF-8, letters of Windows-1252", "PERFORMER \"Bj\xc3\xb6rk \xe2\x80\x93 Live\"\n", "    TITLE \"Caf\xc3\xa9\"\n", "",
       {"Bj\xf6rk \x96 Live", "", {"Caf\xe9", ""}}},
      {"UTF-8 beyond Windows-1252", "TITLE \"\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\"\n", "    TITLE \"Ok \xe2\x9c\x93\"\n", "",
       {"", "???", {"Ok ?", ""}}},
      {"Latin-1 sheet", "PERFORMER \"Mot\xf6rhead\"\n", "    TITLE \"\xc0 la carte\"\n", "",
       {"Mot\xf6rhead", "", {"\xc0 la carte", ""}}},
      {"a performer of a track is no disc artist", "", "    PERFORMER \"Guest\"\n    TITLE \"One\"\n", "",
       {"", "", {"One", ""}}},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    const auto image = Sheet(dir, c.head, c.one, c.two);
    ASSERT_TRUE(image) << c.what;
    ASSERT_TRUE(image->text) << c.what;
    EXPECT_EQ(image->text->artist, c.expected.artist) << c.what;
    EXPECT_EQ(image->text->title, c.expected.title) << c.what;
    EXPECT_EQ(image->text->trackTitles, c.expected.trackTitles) << c.what;
  }
}

// A broken text line, including one for a field that is not checked, or a track titled twice,
// drops all text. The table of contents still has both tracks.
TEST(CueTextTest, MalformedTextLinesLeaveADiscWithoutTitles) {
  struct Case {
    const char* what;
    std::string head, one;
  };
  const Case cases[] = {
      {"quote never closes", "TITLE \"The Album\n", "    TITLE \"One\"\n"},
      {"no text", "PERFORMER\n", "    TITLE \"One\"\n"},
      {"empty text", "TITLE \"\"\n", "    TITLE \"One\"\n"},
      {"words after the quote", "TITLE \"The\" Album\n", "    TITLE \"One\"\n"},
      {"a track titled twice", "TITLE \"The Album\"\n", "    TITLE \"One\"\n    TITLE \"Uno\"\n"},
      {"another CD-TEXT line broken", "SONGWRITER \"Someone\n", "    TITLE \"One\"\n"},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    const auto image = Sheet(dir, c.head, c.one, "");
    ASSERT_TRUE(image) << c.what;  // the disc itself reads
    EXPECT_EQ(image->toc.TrackCount(), 2) << c.what;
    EXPECT_FALSE(image->text) << c.what;
  }
}

TEST(CueTextTest, ACdTextFileBesideTheSheet) {
  fakes::CdTextBlock block;
  block.titles = {"Packed Album", "First", "Second"};
  block.performers = {"Packed Band"};
  test::ScratchDir dir;
  // The CD-TEXT packs are written with four zero bytes before them and one after. The file sits in
  // a subdirectory, so the CDTEXTFILE path must be resolved from the sheet's folder.
  test::WriteFile(dir / "texts" / "disc.cdt", std::string(4, '\0') + fakes::CdTextPacks({block}) + '\0');
  // A backslash in the path here, and a forward slash below, both reach the same file.
  auto image = Sheet(dir, "CDTEXTFILE \"texts\\disc.cdt\"\n", "", "");
  ASSERT_TRUE(image && image->text);
  EXPECT_EQ(image->text->artist, "Packed Band");
  EXPECT_EQ(image->text->title, "Packed Album");
  EXPECT_EQ(image->text->trackTitles, (std::vector<std::string>{"First", "Second"}));
  // The sheet's own lines come first.
  image = Sheet(dir, "CDTEXTFILE \"texts/disc.cdt\"\nTITLE \"Typed In The Sheet\"\n", "", "");
  ASSERT_TRUE(image && image->text);
  EXPECT_EQ(image->text->title, "Typed In The Sheet");
  // Once the sheet has a text line, nothing is taken from the file: the artist is empty although
  // the file names a performer.
  EXPECT_EQ(image->text->artist, "");
  // A file that is missing or no CD-TEXT: a disc without titles.
  for (const char* line : {"CDTEXTFILE \"absent.cdt\"\n", "CDTEXTFILE \"a.bin\"\n"}) {
    image = Sheet(dir, line, "", "");
    ASSERT_TRUE(image) << line;
    EXPECT_FALSE(image->text) << line;
  }
}

}  // namespace
}  // namespace kv::playback
