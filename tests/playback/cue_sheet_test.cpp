// CUE sheets as rippers write them, read into files, tracks and indexes; and the sheets that
// describe no disc, each refused with the line that is wrong.

#include "player/playback/cue_sheet.h"

#include <gtest/gtest.h>

namespace kv::playback {
namespace {

// Reports a parse failure together with the parser's message and the sheet text, but does not stop
// the test. It then returns an empty CueSheet, so the caller's ASSERT on the number of files or
// tracks ends the case instead of reading from an empty optional.
CueSheet Parse(const std::string& text) {
  std::string error;
  auto sheet = ParseCueSheet(text, error);
  EXPECT_TRUE(sheet) << error << "\n" << text;
  return sheet.value_or(CueSheet{});
}

// Checks quoted and bare names, backslashes kept as written, and keywords and types in any letter
// case. A missing type becomes Binary, and a type outside the known set becomes Other. Blanks
// outside the quotes are dropped, while those inside them are kept.
TEST(CueSheetTest, FileNamesAndTypes) {
  struct Case {
    const char* line;
    const char* name;
    CueFileType type;
  };
  const Case cases[] = {
      {"FILE \"Album (Disc 1).bin\" BINARY", "Album (Disc 1).bin", CueFileType::Binary},
      {"FILE \"sub\\dir\\x.bin\" BINARY", "sub\\dir\\x.bin", CueFileType::Binary},
      {"FILE track01.wav WAVE", "track01.wav", CueFileType::Wave},
      {"FILE name with blanks.bin MOTOROLA", "name with blanks.bin", CueFileType::Motorola},
      {"file \"lower.bin\" binary", "lower.bin", CueFileType::Binary},
      {"FILE \"no type.bin\"", "no type.bin", CueFileType::Binary},
      {"FILE \"M\xfcsik.mp3\" MP3", "M\xfcsik.mp3", CueFileType::Other},
      {"\tFILE   \"  padded  \"   WAVE  ", "  padded  ", CueFileType::Wave},
  };
  for (const Case& c : cases) {
    // Each FILE line is followed by one track with INDEX 01 and CRLF endings, because a sheet
    // without a track is refused. Only the FILE line varies between cases.
    const CueSheet sheet = Parse(std::string(c.line) + "\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    ASSERT_EQ(sheet.files.size(), 1u) << c.line;
    EXPECT_EQ(sheet.files[0].name, c.name) << c.line;
    EXPECT_EQ(sheet.files[0].type, c.type) << c.line;
  }
}

TEST(CueSheetTest, TracksIndexesAndGapsOfSeveralFiles) {
  // A ripper's sheet with one file per track and each pregap at the end of the track before,
  // a data track, remarks and texts the layout does not need, a byte order mark and LF endings.
  const CueSheet sheet = Parse(
      "\xEF\xBB\xBFREM GENRE Rock\n"
      "CATALOG 0123456789012\n"
      "PERFORMER \"Somebody\"\n"
      "FILE \"01.wav\" WAVE\n"
      "  TRACK 01 AUDIO\n"
      "    TITLE \"One\"\n"
      "    FLAGS DCP\n"
      "    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n"
      "    ISRC ABCDE1234567\n"
      "    INDEX 00 03:58:10\n"
      "FILE \"02.wav\" WAVE\n"
      "    INDEX 01 00:00:00\n"
      "  TRACK 03 MODE1/2352\n"
      "    PREGAP 00:02:00\n"
      "    INDEX 01 01:00:00\n"
      "    POSTGAP 00:01:05\n");
  ASSERT_EQ(sheet.files.size(), 2u);
  ASSERT_EQ(sheet.tracks.size(), 3u);
  // Track 2 has its INDEX 00 in the first file and its INDEX 01 after the second FILE line. A FILE
  // line moves later indexes to the next file without starting a track.
  const CueTrack& second = sheet.tracks[1];
  EXPECT_TRUE(second.audio);
  // An AUDIO track reads with 2352-byte sectors.
  EXPECT_EQ(second.sectorSize, 2352);
  ASSERT_EQ(second.indexes.size(), 2u);
  EXPECT_EQ(second.indexes[0].number, 0);
  EXPECT_EQ(second.indexes[0].file, 0);
  // 03:58:10 is 3*4500 + 58*75 + 10 = 17860 frames, at 75 frames a second and 4500 a minute.
  EXPECT_EQ(second.indexes[0].frame, 3 * 4500 + 58 * 75 + 10);
  EXPECT_EQ(second.Index1().file, 1);
  EXPECT_EQ(second.Index1().frame, 0);
  const CueTrack& third = sheet.tracks[2];
  EXPECT_FALSE(third.audio);
  EXPECT_EQ(third.mode, "MODE1/2352");
  // PREGAP 00:02:00 is 2*75 = 150 frames, and POSTGAP 00:01:05 is 75 + 5 = 80 frames. Gaps are
  // kept apart from the indexes.
  EXPECT_EQ(third.pregap, 150);
  EXPECT_EQ(third.postgap, 80);
  // 01:00:00 is 4500 frames, counted from the start of 02.wav rather than from the start of the
  // disc.
  EXPECT_EQ(third.Index1().frame, 4500);
}

TEST(CueSheetTest, DataTrackSectorSizes) {
  // The number after the slash gives the sector size. The last mode is in lower case, and TRACK 1
  // and INDEX 1 without a leading zero parse as well.
  const std::pair<const char*, int> modes[] = {{"MODE1/2048", 2048}, {"MODE2/2336", 2336}, {"mode2/2352", 2352}};
  for (auto [mode, size] : modes) {
    const CueSheet sheet =
        Parse(std::string("FILE a.bin BINARY\nTRACK 1 ") + mode + "\nINDEX 1 00:00:00\n");
    ASSERT_EQ(sheet.tracks.size(), 1u) << mode;
    EXPECT_EQ(sheet.tracks[0].sectorSize, size) << mode;
    EXPECT_FALSE(sheet.tracks[0].audio) << mode;
  }
}

TEST(CueSheetTest, SheetsThatDescribeNoDisc) {
  struct Case {
    const char* what;
    const char* text;
    const char* says;  // part of the message
  };
  // Seconds must be at most 59 and frames at most 74, and a time needs three parts. The first
  // index of a track must be 00 or 01. Index times must grow within a file, across track
  // boundaries too.
  const Case cases[] = {
      {"empty", "", "no track"},
      {"remarks only", "REM nothing\r\n", "no track"},
      {"track before any file", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", "line 1: TRACK before any FILE"},
      {"index before any track", "FILE a.bin BINARY\nINDEX 01 00:00:00\n", "line 2: INDEX before any TRACK"},
      {"no INDEX 01", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n", "track 1 has no INDEX 01"},
      {"no INDEX 01 before the next track", "FILE a.bin BINARY\nTRACK 01 AUDIO\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       "line 3: track 1 has no INDEX 01"},
      {"track numbers descend",
       "FILE a.bin BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 01 AUDIO\nINDEX 01 00:01:00\n",
       "line 4: track numbers must ascend"},
      {"track 100", "FILE a.bin BINARY\nTRACK 100 AUDIO\nINDEX 01 00:00:00\n", "from 1 to 99"},
      {"unknown mode", "FILE a.bin BINARY\nTRACK 01 VIDEO\nINDEX 01 00:00:00\n", "unknown track mode 'VIDEO'"},
      {"seconds past 59", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:60:00\n", "mm:ss:ff"},
      {"frames past 74", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", "mm:ss:ff"},
      {"time of two parts", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00\n", "mm:ss:ff"},
      {"first index 02", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 02 00:00:00\n", "00 or 01"},
      {"index numbers repeat", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 01 00:01:00\n",
       "must ascend"},
      {"times go back in a file",
       "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:05:00\nTRACK 02 AUDIO\nINDEX 01 00:04:00\n",
       "line 5: INDEX times must ascend"},
      {"quote never closes", "FILE \"a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "closing quote"},
      {"file without a name", "FILE \"\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "without a name"},
      {"pregap without a time", "FILE a.bin BINARY\nTRACK 01 AUDIO\nPREGAP\nINDEX 01 00:00:00\n", "PREGAP needs"},
  };
  for (const Case& c : cases) {
    std::string error;
    // A refused sheet must both return an empty result and fill `error`.
    EXPECT_FALSE(ParseCueSheet(c.text, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

TEST(CueSheetTest, AtMost99Files) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "FILE f" + std::to_string(i) + ".bin BINARY\n";
  std::string error;
  EXPECT_FALSE(ParseCueSheet(text + "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", error));
  EXPECT_NE(error.find("line 100: more than 99 FILE lines"), std::string::npos) << error;
}

TEST(CueSheetTest, Times) {
  // ParseCueTime returns a frame count, or nothing for a malformed time.
  EXPECT_EQ(ParseCueTime("00:00:00"), 0);
  // 3*4500 + 10*75 + 74 = 14324 frames.
  EXPECT_EQ(ParseCueTime("03:10:74"), 3 * 4500 + 10 * 75 + 74);
  // Minutes may pass a disc's length, yet 99999 minutes is refused below. Empty fields, missing or
  // extra parts, signs, letters and a leading blank are refused too.
  EXPECT_EQ(ParseCueTime("120:00:00"), 120 * 4500);  // longer than a disc: the layout decides
  for (const char* bad : {"", "1:2", "a:00:00", "00:00:-1", "00:00:00:00", "00::00", "99999:00:00", " 00:00:00"})
    EXPECT_FALSE(ParseCueTime(bad)) << bad;
}

}  // namespace
}  // namespace kv::playback
