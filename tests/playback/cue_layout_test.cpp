// Where the tracks of a sheet lie on the disc and where each sector comes from: one file or one
// file per track, pregaps in the data (INDEX 00) or as silence (PREGAP), data tracks of other
// sector sizes, and files too short for their sheet.

#include "player/playback/cue_layout.h"

#include <gtest/gtest.h>

namespace kv::playback {
namespace {

constexpr std::int64_t kSector = 2352;

CueLayout LayOut(const std::string& text, const std::vector<std::int64_t>& bytes) {
  std::string error;
  auto sheet = ParseCueSheet(text, error);
  EXPECT_TRUE(sheet) << error;
  if (!sheet) return {};
  auto layout = LayOutCueSheet(*sheet, bytes, error);
  EXPECT_TRUE(layout) << error;
  return layout.value_or(CueLayout{});
}

// The segments as "start+frames:file@byte" ("s" for silence, "d" for data sectors).
std::vector<std::string> Segments(const CueLayout& layout) {
  std::vector<std::string> out;
  for (const CueSegment& s : layout.segments) {
    std::string text = std::to_string(s.startLsn) + "+" + std::to_string(s.frames) + ":";
    if (s.file < 0) {
      text += "s";
    } else {
      text += (s.audio ? "" : "d") + std::to_string(s.file) + "@" + std::to_string(s.byteOffset);
    }
    out.push_back(text);
  }
  return out;
}

TEST(CueLayoutTest, OneFileOfThreeTracks) {
  const CueLayout layout = LayOut(
      "FILE a.bin BINARY\n"
      "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
      "TRACK 02 AUDIO\nINDEX 01 00:02:00\n"
      "TRACK 03 AUDIO\nINDEX 00 00:04:00\nINDEX 01 00:05:00\n",
      {1000 * kSector});
  EXPECT_EQ(layout.toc.trackOffsets, (std::vector<std::int32_t>{150, 300, 525}));
  EXPECT_EQ(layout.toc.leadOut, 1150);
  // The file is one stretch of sectors; the INDEX 00 only marks a place inside it.
  EXPECT_EQ(Segments(layout), (std::vector<std::string>{"0+150:0@0", "150+150:0@352800", "300+75:0@705600",
                                                        "375+625:0@882000"}));
}

TEST(CueLayoutTest, OneFilePerTrackWithThePregapAtTheEndOfTheTrackBefore) {
  // 01.wav: 400 sectors, of which the last 40 are track 2's pregap; 02.wav: 300 sectors.
  const CueLayout layout = LayOut(
      "FILE \"01.wav\" WAVE\n"
      "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
      "TRACK 02 AUDIO\nINDEX 00 00:04:60\n"
      "FILE \"02.wav\" WAVE\n"
      "INDEX 01 00:00:00\n",
      {400 * kSector, 300 * kSector});
  EXPECT_EQ(layout.toc.trackOffsets, (std::vector<std::int32_t>{150, 550}));
  EXPECT_EQ(layout.toc.leadOut, 850);
  EXPECT_EQ(Segments(layout), (std::vector<std::string>{"0+360:0@0", "360+40:0@846720", "400+300:1@0"}));
}

TEST(CueLayoutTest, PregapAndPostgapAreSilenceOutsideTheFiles) {
  const CueLayout layout = LayOut(
      "FILE a.bin BINARY\n"
      "TRACK 01 AUDIO\nINDEX 01 00:00:00\nPOSTGAP 00:00:10\n"
      "TRACK 02 AUDIO\nPREGAP 00:02:00\nINDEX 01 00:01:00\n",
      {200 * kSector});
  // Track 1: 75 sectors, 10 of silence; track 2: 150 of silence, then its 125 sectors.
  EXPECT_EQ(layout.toc.trackOffsets, (std::vector<std::int32_t>{150, 150 + 75 + 10 + 150}));
  EXPECT_EQ(layout.toc.leadOut, 150 + 75 + 10 + 150 + 125);
  EXPECT_EQ(Segments(layout), (std::vector<std::string>{"0+75:0@0", "75+10:s", "85+150:s", "235+125:0@176400"}));
}

TEST(CueLayoutTest, DataTrackOfSmallerSectorsBeforeTheMusic) {
  // 300 sectors of 2048 bytes, then 200 audio sectors: the audio starts at byte 300 x 2048.
  const CueLayout layout = LayOut(
      "FILE mixed.bin BINARY\n"
      "TRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
      "TRACK 02 AUDIO\nINDEX 01 00:04:00\n",
      {300 * 2048 + 200 * kSector});
  EXPECT_EQ(layout.toc.trackOffsets, (std::vector<std::int32_t>{150, 450}));
  EXPECT_EQ(layout.toc.trackIsAudio, (std::vector<bool>{false, true}));
  EXPECT_EQ(layout.toc.leadOut, 650);
  EXPECT_EQ(Segments(layout), (std::vector<std::string>{"0+300:d0@0", "300+200:0@614400"}));
}

TEST(CueLayoutTest, HiddenStartOfTheFirstTrackAndALastSectorCutShort) {
  const CueLayout layout = LayOut("FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:02:00\n", {400 * kSector + 100});
  EXPECT_EQ(layout.toc.trackOffsets, (std::vector<std::int32_t>{300}));
  EXPECT_EQ(layout.toc.leadOut, 150 + 401);
}

TEST(CueLayoutTest, TheLongestDiscEndsJustBefore100Minutes) {
  const CueLayout layout = LayOut("FILE a.bin BINARY\nTRACK 01 AUDIO\nPREGAP 99:56:49\nINDEX 01 00:00:00\n",
                                  {100 * kSector});
  EXPECT_EQ(layout.toc.leadOut, 100 * 60 * 75 - 1);
}

TEST(CueLayoutTest, FilesThatDoNotFitTheSheet) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::int64_t> bytes;
    const char* says;
  };
  const Case cases[] = {
      {"file shorter than an INDEX time", "FILE \"a b.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                          "TRACK 02 AUDIO\nINDEX 01 00:10:00\n",
       {100 * kSector}, "'a b.bin' is shorter than the sheet's INDEX times"},
      {"empty file", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", {0}, "track 1 has no sound"},
      {"track of no length", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       {100 * kSector}, "track 1 has no sound"},
      {"a day of silence", "FILE a.bin BINARY\nTRACK 01 AUDIO\nPREGAP 9999:00:00\nINDEX 01 00:00:00\n"
                           "TRACK 02 AUDIO\nPREGAP 9999:00:00\nINDEX 01 00:01:00\n",
       {100 * kSector}, "more than a day"},
      {"five hours of silence", "FILE a.bin BINARY\nTRACK 01 AUDIO\nPREGAP 300:00:00\nINDEX 01 00:00:00\n",
       {100 * kSector}, "below 100 minutes"},
      {"a lead-out at 100 minutes", "FILE a.bin BINARY\nTRACK 01 AUDIO\nPREGAP 99:56:50\nINDEX 01 00:00:00\n",
       {100 * kSector}, "below 100 minutes"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto sheet = ParseCueSheet(c.text, error);
    ASSERT_TRUE(sheet) << c.what << ": " << error;
    EXPECT_FALSE(LayOutCueSheet(*sheet, c.bytes, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace kv::playback
