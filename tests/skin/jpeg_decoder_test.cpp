/*
 * Feeds DecodeJpeg pictures built by MakeJpeg and checks both the decoded images and the refusals.
 * A JpegSpec gives the width, the height, the number of components and two scan flags. A decoded
 * image has its size and packed RGB pixels, which the tests read through At. Each failure must
 * come with a non-empty error that contains the expected reason.
 */
#include "player/skin/jpeg_decoder.h"

#include <gtest/gtest.h>

#include "tests/skin/jpeg_fixture.h"

namespace kv::skin {
namespace {

using test::JpegSpec;
using test::MakeJpeg;

TEST(JpegDecoder, DecodesColourGreyAndProgressivePictures) {
  struct Case { JpegSpec spec; const char* what; };
  const Case cases[] = {
      {{16, 16, 3, false, false}, "baseline colour"},
      {{37, 21, 3, false, false}, "sizes off the block grid"},
      {{16, 16, 3, true, false}, "progressive"},
      {{24, 8, 1, false, false}, "grey"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto img = DecodeJpeg(MakeJpeg(c.spec), &error);
    ASSERT_TRUE(img) << c.what << ": " << error;
    EXPECT_EQ(img->width, c.spec.width) << c.what;
    EXPECT_EQ(img->height, c.spec.height) << c.what;
    // The output is three bytes per pixel even for grey, e.g. 37 x 21 gives 2331 bytes.
    ASSERT_EQ(img->pixels.size(), static_cast<std::size_t>(c.spec.width) * c.spec.height * 3) << c.what;
    // The gradient survives: dark on the left, bright on the right.
    EXPECT_LT(img->At(0, 0).r, 40) << c.what;
    EXPECT_GT(img->At(c.spec.width - 1, 0).r, 215) << c.what;
    if (c.spec.components == 1) {
      const Rgb mid = img->At(c.spec.width / 2, c.spec.height / 2);
      EXPECT_TRUE(mid.r == mid.g && mid.g == mid.b) << c.what << ": grey comes back as grey RGB";
    }
  }
}

TEST(JpegDecoder, DamagedOrHostilePicturesFailWithAReason) {
  const std::vector<std::uint8_t> good = MakeJpeg({256, 256, 3, false, false});
  // Keeps only the first n bytes of the good picture.
  auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
  std::vector<std::uint8_t> huge = good;
  // The frame header (SOF0: FF C0, length, precision, height, width): claim 65000 x 65000.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // Height and width are big-endian, and 0xFDE8 is 65000, so the header claims 65000 x 65000.
      huge[i + 5] = huge[i + 7] = 0xFD;
      huge[i + 6] = huge[i + 8] = 0xE8;
      break;
    }
  }
  std::vector<std::uint8_t> notJpeg(200, 'x');
  // The standard start-of-image and end-of-image markers, with nothing between them.
  const std::vector<std::uint8_t> onlyMarkers = {0xFF, 0xD8, 0xFF, 0xD9};
  struct Case { std::vector<std::uint8_t> bytes; const char* what; const char* reason; };
  // An empty reason is found in any string, so those cases check only that some error was given.
  const Case cases[] = {
      {{}, "no bytes", "no data"},
      {notJpeg, "not a JPEG", "Not a JPEG"},
      {onlyMarkers, "start and end markers only", ""},
      {cut(good.size() / 2), "cut in the middle of the picture data", "Premature end"},
      {cut(good.size() - 2), "end marker missing", "Premature end"},
      {cut(20), "cut in the headers", ""},
      {huge, "absurd size", "65000x65000 pixels refused"},
      {MakeJpeg({64, 64, 3, false, true}), "hundreds of progressive scans", "more than 200 scans"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeJpeg(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // The reason is looked for as a substring, so extra detail in the message does not fail the
    // test.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(JpegDecoder, ManyScansAreFineUpToTheLimit) {
  // The progressive fixture with one scan a coefficient decodes when it is small enough a picture
  // to stay within the limit: one component makes 1 + 2 * 63 = 127 scans.
  std::string error;
  // 127 scans stay below the 200 allowed, while the 64 x 64 colour picture in the failure cases
  // goes over.
  auto img = DecodeJpeg(MakeJpeg({16, 16, 1, false, true}), &error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(img->width, 16);
}

}  // namespace
}  // namespace kv::skin
