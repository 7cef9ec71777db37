// CUE sheets whose FILE lines name their data freely, as real rips do: other names, sub-folders,
// Windows paths, names with blanks and letters beyond ASCII, one WAVE file per track, big-endian
// data; what is read from them is the sound the files hold, and what cannot be read says which
// file is at fault.

#include "player/playback/cue_image.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "player/database/disc_identity.h"
#include "player/playback/audio_out.h"
#include "player/playback/software_gain.h"
#include "player/playback/source_device.h"
#include "tests/support/test_support.h"

namespace kv::playback {
namespace {

// Bytes in one raw CD audio sector: 588 stereo frames of two 16-bit samples each.
constexpr int kSector = 2352;

// `count` sectors whose bytes tell which file (`tag`) and sector they come from.
std::string Sectors(int count, int tag) {
  // Each byte mixes the tag, the sector index and the offset within the sector, modulo 251. A
  // sector from the wrong file or place therefore differs: with tag 1, byte 0 of sector 0 is 38
  // and byte 0 of sector 1 is 45.
  std::string bytes(static_cast<size_t>(count) * kSector, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((tag * 31 + (i / kSector) * 7 + i % kSector) % 251);
  return bytes;
}

// Little-endian order, so 0x12345678 becomes the bytes 78 56 34 12.
std::string Le32(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>((v >> 24) & 0xFF)};
}
std::string Le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A WAVE file of `pcm` with a chunk of odd size between "fmt " and "data", as taggers leave them.
std::string Wave(const std::string& pcm, uint16_t channels = 2, uint32_t rate = 44100, uint16_t bits = 16) {
  // The 16-byte PCM format body: format 1, channels, rate, bytes per second and block align. The
  // defaults (2 channels, 16 bits, 44100 Hz) give 176400 bytes per second and an align of 4.
  const std::string fmt = Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * channels * bits / 8) +
                          Le16(static_cast<uint16_t>(channels * bits / 8)) + Le16(bits);
  // The LIST chunk declares 5 bytes. A reader that does not skip the pad byte after it misses the
  // "data" chunk.
  const std::string list = "LIST" + Le32(5) + "INFO!" + std::string(1, '\0');  // padded to even
  const std::string body = "WAVE" + ("fmt " + Le32(16) + fmt) + list + ("data" + Le32(static_cast<uint32_t>(pcm.size())) + pcm);
  // The RIFF size counts everything after its own field, starting with "WAVE".
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

// The same samples with each 16-bit word's bytes swapped (MOTOROLA order).
std::string Swapped(std::string pcm) {
  // A trailing odd byte is left in place.
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) std::swap(pcm[i], pcm[i + 1]);
  return pcm;
}

// Every sector of the image, as the player reads it.
std::string ReadAll(const DiscImage& image) {
  // leadOut counts from the start of the lead-in, so the lead-in frames are subtracted to get the
  // readable sectors. For example, 300 sectors give leadOut 450, and 450 - 150 = 300 frames from
  // LSN 0.
  const int frames = image.toc.leadOut - kLeadInFrames;
  // The buffer is prefilled with 0x55, so any byte the reader fails to write cannot pass as
  // silence.
  std::string out(static_cast<size_t>(frames) * kSector, '\x55');
  EXPECT_TRUE(image.reader->ReadAudio(0, frames, reinterpret_cast<uint8_t*>(out.data())));
  return out;
}

DiscImage Load(const std::filesystem::path& sheet) {
  std::string error;
  auto image = LoadCueImage(sheet.string(), error);
  EXPECT_TRUE(image) << error;
  // On failure the image is an empty DiscImage, and the tests assert on its null reader.
  return image ? std::move(*image) : DiscImage{};
}

TEST(CueImageTest, TheFileLinesNameTheData) {
  struct Case {
    const char* what;
    std::string onDisk;   // where the data is, below the sheet's folder
    std::string inSheet;  // the FILE line
  };
  const Case cases[] = {
      {"quoted with blanks", "Album (Disc 1).bin", "FILE \"Album (Disc 1).bin\" BINARY"},
      {"unquoted", "disc.bin", "FILE disc.bin BINARY"},
      {"sub-folder", "data/Disc One.bin", "FILE \"data/Disc One.bin\" BINARY"},
      {"Windows sub-folder", "data/disc.bin", "FILE \"data\\disc.bin\" BINARY"},
      {"Windows path elsewhere", "Album.bin", "FILE \"C:\\Rips\\Album.bin\" BINARY"},
      {"UTF-8 sheet", "Musik f\xc3\xbcr dich.bin", "FILE \"Musik f\xc3\xbcr dich.bin\" BINARY"},
      {"Windows-1252 sheet", "Musik f\xc3\xbcr dich.bin", "FILE \"Musik f\xfcr dich.bin\" BINARY"},
      {"other case", "my file.bin", "FILE \"MY FILE.BIN\" BINARY"},
      {"other case, Windows path", "Album.Bin", "FILE \"C:\\Rips\\ALBUM.BIN\" BINARY"},
  };
  // With 300 sectors and track 2 at 00:02:00 (150 frames), the offsets are 150 and 300 and the
  // lead-out is 150 + 300 = 450.
  const std::string data = Sectors(300, 1);
  for (const Case& c : cases) {
    test::ScratchDir dir;
    test::WriteFile(dir / c.onDisk, data);
    // CRLF line ends and indented lines must parse the same as the bare LF sheets of the other
    // tests.
    test::WriteFile(dir / "sheet.cue", c.inSheet + "\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                                   "  TRACK 02 AUDIO\r\n    INDEX 01 00:02:00\r\n");
    const DiscImage image = Load(dir / "sheet.cue");
    ASSERT_TRUE(image.reader) << c.what;
    EXPECT_EQ(image.toc.trackOffsets, (std::vector<std::int32_t>{150, 300})) << c.what;
    EXPECT_EQ(image.toc.leadOut, 450) << c.what;
    EXPECT_TRUE(ReadAll(image) == data) << c.what;
  }
}

TEST(CueImageTest, OneFilePerTrackInEveryTypeIsTheSameDiscAsOneBin) {
  // The same three tracks as one BIN, and as a BINARY, a WAVE and a MOTOROLA file, with track 3's
  // pregap as silence in one and as zero sectors in the other.
  const std::string one = Sectors(200, 1), two = Sectors(150, 2), three = Sectors(100, 3);
  // 75 sectors are one second. This matches both the gap between INDEX 00 at 04:50 and INDEX 01 at
  // 05:50 in whole.cue and PREGAP 00:01:00 in split.cue.
  const std::string silence(75 * kSector, '\0');
  test::ScratchDir dir;
  test::WriteFile(dir / "whole.bin", one + two + silence + three);
  // Track 2 at 02:50 is frame 200, the end of one. INDEX 00 at 04:50 is frame 350, the end of two.
  // INDEX 01 at 05:50 is frame 425.
  test::WriteFile(dir / "whole.cue",
                  "FILE whole.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:02:50\n"
                  "TRACK 03 AUDIO\nINDEX 00 00:04:50\nINDEX 01 00:05:50\n");
  test::WriteFile(dir / "01 One.raw", one);
  test::WriteFile(dir / "02 Two.wav", Wave(two));
  // MOTOROLA data holds each sample high byte first, so the reader must swap it back to match
  // three.
  test::WriteFile(dir / "03 Three.be", Swapped(three));
  test::WriteFile(dir / "split.cue",
                  "FILE \"01 One.raw\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                  "FILE \"02 Two.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
                  "FILE \"03 Three.be\" MOTOROLA\nTRACK 03 AUDIO\nPREGAP 00:01:00\nINDEX 01 00:00:00\n");
  const DiscImage whole = Load(dir / "whole.cue");
  const DiscImage split = Load(dir / "split.cue");
  ASSERT_TRUE(whole.reader && split.reader);
  EXPECT_EQ(split.toc.trackOffsets, whole.toc.trackOffsets);
  EXPECT_EQ(split.toc.leadOut, whole.toc.leadOut);
  EXPECT_EQ(db::ComputeInternalId(split.toc), db::ComputeInternalId(whole.toc));
  EXPECT_TRUE(ReadAll(split) == ReadAll(whole));
  EXPECT_TRUE(ReadAll(split) == one + two + silence + three);
  // A read across the end of one file and the start of the next.
  std::string across(4 * kSector, '\0');
  // Sectors 198 and 199 are the last of one and 200 and 201 the first of two, so this read spans a
  // raw file and a WAVE file.
  ASSERT_TRUE(split.reader->ReadAudio(198, 4, reinterpret_cast<uint8_t*>(across.data())));
  EXPECT_TRUE(across == one.substr(198 * kSector) + two.substr(0, 2 * kSector));
}

TEST(CueImageTest, ASectorCutShortEndsInSilence) {
  test::ScratchDir dir;
  const std::string data = Sectors(10, 4);
  // Nine whole sectors plus 100 bytes. The partial tenth still counts, giving leadOut 150 + 10 =
  // 160, and its missing 2252 bytes must read as zeros.
  test::WriteFile(dir / "a.bin", data.substr(0, 9 * kSector + 100));
  test::WriteFile(dir / "a.cue", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  const DiscImage image = Load(dir / "a.cue");
  ASSERT_TRUE(image.reader);
  EXPECT_EQ(image.toc.leadOut, 160);
  const std::string read = ReadAll(image);
  EXPECT_TRUE(read.substr(0, 9 * kSector + 100) == data.substr(0, 9 * kSector + 100));
  EXPECT_EQ(read.substr(9 * kSector + 100), std::string(kSector - 100, '\0'));
}

TEST(CueImageTest, WhatCannotBeReadNamesTheFile) {
  struct Case {
    const char* what;
    std::string sheet;
    std::string file;  // written as "x" beside the sheet when not empty
    const char* says;
    std::vector<std::string> beside = {};  // more entries beside the sheet; a folder when ending in '/'
  };
  // Each case gives a fragment the error must contain. INDEX 00:00:80 has more frames than the 75
  // of a second. Ten sectors cannot reach track 2 at 01:00:00. A 300-minute PREGAP passes the
  // length of a disc. The two names a.bin and A.bin both match A.BIN, so the choice is ambiguous,
  // and a folder "disc" matching DISC counts as missing, not as the file.
  const Case cases[] = {
      {"missing", "FILE \"Album (Disc 1).bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "",
       "the file 'Album (Disc 1).bin' it names is missing"},
      {"an MP3", "FILE x MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "any", "'x' is of type MP3"},
      {"no RIFF", "FILE x WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", Sectors(2, 1), "'x': not a RIFF/WAVE file"},
      {"mono", "FILE x WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", Wave(Sectors(2, 1), 1),
       "'x': the WAVE file is not 16-bit stereo PCM at 44.1 kHz"},
      {"48 kHz", "FILE x WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", Wave(Sectors(2, 1), 2, 48000), "44.1 kHz"},
      {"no data chunk", "FILE x WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", Wave("").substr(0, 48),
       "no sound in it"},
      {"a bad line", "FILE x BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:80\n", "any", "line 3: INDEX needs"},
      {"too short", "FILE x BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 01:00:00\n",
       Sectors(10, 1), "'x' is shorter than the sheet's INDEX times"},
      {"longer than a CD", "FILE x BINARY\nTRACK 01 AUDIO\nPREGAP 300:00:00\nINDEX 01 00:00:00\n", Sectors(2, 1),
       "below 100 minutes"},
      {"a folder", "FILE Disc BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "", "'Disc' it names is a folder, not a file",
       {"Disc/"}},
      {"two in other cases", "FILE A.BIN BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "",
       "the file 'A.BIN' it names is ambiguous", {"a.bin", "A.bin"}},
      {"only a folder in other case", "FILE DISC BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "",
       "the file 'DISC' it names is missing", {"disc/"}},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    test::WriteFile(dir / "s.cue", c.sheet);
    // The data for FILE x is written only when the case has content. The missing and folder cases
    // name other files.
    if (!c.file.empty()) test::WriteFile(dir / "x", c.file);
    for (const std::string& name : c.beside) {
      // A trailing slash makes a folder. Any other name becomes a two-sector data file.
      if (name.back() == '/') {
        std::filesystem::create_directories(dir / name);
      } else {
        test::WriteFile(dir / name, Sectors(2, 1));
      }
    }
    std::string error;
    EXPECT_FALSE(LoadCueImage((dir / "s.cue").string(), error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    // Every message must also name the sheet, so it says which sheet the faulty file came from.
    EXPECT_NE(error.find("s.cue"), std::string::npos) << c.what << ": " << error;
  }
}

TEST(CueImageTest, OnlyCueSheetsAreSheets) {
  test::ScratchDir dir;
  const std::string sheet = "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  // The .CUE extension is accepted in upper case.
  test::WriteFile(dir / "upper.CUE", sheet);
  test::WriteFile(dir / "sheet.txt", sheet);
  // A sheet with a TRACK but no FILE or INDEX line is refused.
  test::WriteFile(dir / "bad.cue", "TRACK 01 AUDIO\n");
  // Padding pushes an otherwise valid sheet past kMaxCueSheetBytes. IsCueSheet refuses it, and
  // LoadCueImage reports it as too large.
  test::WriteFile(dir / "huge.cue", sheet + std::string(kMaxCueSheetBytes, ' '));
  EXPECT_TRUE(IsCueSheet((dir / "upper.CUE").string()));  // its BIN need not be there to say so
  EXPECT_FALSE(IsCueSheet((dir / "sheet.txt").string()));
  EXPECT_FALSE(IsCueSheet((dir / "bad.cue").string()));
  EXPECT_FALSE(IsCueSheet((dir / "huge.cue").string()));
  EXPECT_FALSE(IsCueSheet((dir / "absent.cue").string()));
  std::string error;
  EXPECT_FALSE(LoadCueImage((dir / "huge.cue").string(), error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

TEST(CueImageTest, ASourceNamedByTheUserSaysWhatIsWrongWithIt) {
  test::ScratchDir dir;
  test::WriteFile(dir / "a.bin", Sectors(100, 1));
  test::WriteFile(dir / "good.cue", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  // Frame 99 is out of range, so opening this source fails with the sheet's own name and line
  // number in front.
  test::WriteFile(dir / "bad.CUE", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:99\n");
  test::WriteFile(dir / "notes.txt", "not a disc\n");
  struct Case {
    std::string source;
    const char* says;  // empty: it opens
  };
  const Case cases[] = {
      {(dir / "good.cue").string(), ""},
      {(dir / "bad.CUE").string(), "bad.CUE: line 3: INDEX needs"},
      {(dir / "notes.txt").string(), "notes.txt is neither a disc image nor a drive"},
  };
  for (const Case& c : cases) {
    AudioOut out(MakeNullSink());
    SoftwareGain gain;
    std::string error;
    // Each source is opened against a null sink and fresh gain. A device is expected exactly when
    // says is empty, and an empty says is found in any error text.
    auto device = OpenSourceDevice(c.source, out, gain, HardwarePlayback::Digital, error);
    EXPECT_EQ(device != nullptr, std::string(c.says).empty()) << c.source;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.source << ": " << error;
  }
}

}  // namespace
}  // namespace kv::playback
