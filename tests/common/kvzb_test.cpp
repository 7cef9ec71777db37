#include "common/kvzb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "tests/support/test_support.h"

namespace kv::common {
namespace {

Bytes RandomBytes(std::size_t n, unsigned seed = 7) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = static_cast<std::uint8_t>(rng());
  return b;
}

Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Kvzb, EmptyInputGivesHeaderAndEmptyStream) {
  auto c = CompressToKvzbBuffer({});
  ASSERT_TRUE(c);
  ASSERT_EQ(c->size(), 16u);
  EXPECT_EQ(std::string(c->begin(), c->begin() + 4), "KVZB");
  EXPECT_EQ((*c)[4] | (*c)[5] | (*c)[6] | (*c)[7], 0);
  auto back = UncompressKvzbBuffer(*c);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->empty());
}

TEST(Kvzb, RoundTripsIncompressibleAndVeryCompressibleData) {
  // 100 random bytes need 111 bytes of stream: more than length + length/100 + 8 gives.
  for (std::size_t n : {1u, 100u, 1000u, 70000u}) {
    Bytes data = RandomBytes(n);
    auto c = CompressToKvzbBuffer(data);
    ASSERT_TRUE(c) << n;
    EXPECT_EQ((*c)[4] | (*c)[5] << 8 | (*c)[6] << 16 | (*c)[7] << 24, static_cast<int>(n));
    auto back = UncompressKvzbBuffer(*c);
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, data);
  }
  // Deflate's best ratio must stay inside the limit on claimed lengths.
  Bytes zeros(20u << 20, 0);
  auto c = CompressToKvzbBuffer(zeros);
  ASSERT_TRUE(c);
  auto back = UncompressKvzbBuffer(*c);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), zeros.size());
}

TEST(Kvzb, MagicIsComparedWithoutCase) {
  auto c = *CompressToKvzbBuffer(FromString("hello hello hello"));
  struct Case { const char* magic; bool accepted; };
  for (Case k : {Case{"KVZB", true}, Case{"kvzb", true}, Case{"KvZb", true}, Case{"KVZC", false},
                 Case{"MSCF", false}}) {
    std::copy(k.magic, k.magic + 4, c.begin());
    EXPECT_EQ(UncompressKvzbBuffer(c).has_value(), k.accepted) << k.magic;
  }
}

TEST(Kvzb, RefusesBadLengthsAndDamagedStreams) {
  Bytes data = FromString(std::string(5000, 'a') + "tail");
  const Bytes good = *CompressToKvzbBuffer(data);
  auto withLength = [&](std::uint32_t n) {
    Bytes c = good;
    for (int i = 0; i < 4; ++i) c[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    return c;
  };
  // Stored length smaller than the real data: zlib runs out of room.
  EXPECT_FALSE(UncompressKvzbBuffer(withLength(5003)));
  // A claim no deflate stream of this size could honour is refused before any allocation.
  EXPECT_FALSE(UncompressKvzbBuffer(withLength(0xFFFFFFF0u)));
  EXPECT_FALSE(UncompressKvzbBuffer(withLength(static_cast<std::uint32_t>(MaxKvzbExpandedLength(good.size()) + 1))));
  // A larger but possible claim gives what the stream really holds.
  auto longer = UncompressKvzbBuffer(withLength(6000));
  ASSERT_TRUE(longer);
  EXPECT_EQ(*longer, data);
  // Damage: cut short, flipped byte in the stream, header only, fewer than 8 bytes.
  Bytes cut(good.begin(), good.end() - 5);
  EXPECT_FALSE(UncompressKvzbBuffer(cut));
  Bytes flipped = good;
  flipped[good.size() - 2] ^= 0x55;  // the Adler-32
  EXPECT_FALSE(UncompressKvzbBuffer(flipped));
  EXPECT_FALSE(UncompressKvzbBuffer(ByteView(good.data(), 8)));
  EXPECT_FALSE(UncompressKvzbBuffer(ByteView(good.data(), 6)));
}

TEST(Kvzb, FilesAndSinks) {
  test::ScratchDir dir;
  const Bytes data = RandomBytes(3000);
  const std::string packed = (dir / "p.kvz").string();
  ASSERT_TRUE(CompressToKvzbFile(data, packed));
  auto container = LoadFileToBuffer(packed);
  ASSERT_TRUE(container);
  EXPECT_EQ(*container, *CompressToKvzbBuffer(data));
  const std::string unpacked = (dir / "u.bin").string();
  ASSERT_TRUE(UncompressKvzbToFile(*container, unpacked));
  EXPECT_EQ(test::ReadFile(unpacked), std::string(data.begin(), data.end()));

  VectorSink sink;
  ASSERT_TRUE(CompressToKvzbObject(data, &sink));
  EXPECT_EQ(sink.bytes(), *container);
  VectorSink expanded;
  ASSERT_TRUE(UncompressKvzbToObject(*container, &expanded));
  EXPECT_EQ(expanded.bytes(), data);
  EXPECT_FALSE(UncompressKvzbToObject(*container, nullptr));
  EXPECT_FALSE(CompressToKvzbObject(data, nullptr));

  // A damaged container creates no file.
  Bytes bad = *container;
  bad[0] = 'X';
  EXPECT_FALSE(UncompressKvzbToFile(bad, (dir / "never").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "never"));
}

TEST(Kvzb, FileFailuresAreTraced) {
  test::ScratchDir dir;
  const std::string log = (dir / "debug.log").string();
  ::setenv("KVCD_DEBUG_LOG", log.c_str(), 1);
  test::WriteFile(dir / "empty", "");
  EXPECT_FALSE(LoadFileToBuffer((dir / "empty").string()));
  EXPECT_FALSE(LoadFileToBuffer((dir / "missing").string()));
  EXPECT_FALSE(CompressToKvzbFile(FromString("x"), (dir / "no/such/folder/f").string()));
  ::unsetenv("KVCD_DEBUG_LOG");
  const std::string text = test::ReadFile(log);
  EXPECT_NE(text.find("[LoadFileToBuffer()]: Can't OPEN file " + (dir / "missing").string() + ", error = 2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[CompressToKvzbFile()]: Can't create file "), std::string::npos) << text;
}

TEST(Kvzb, ResourcesAreFoundByNameAndTypeWithoutCase) {
  const Bytes data = FromString("the uninstaller program");
  const Bytes container = *CompressToKvzbBuffer(data);
  const Bytes other = FromString("MSCF....");
  ResourceModule module({{"UNINSTALL", "KVZB", container}, {"MAIN", "CAB", other}});

  VectorSink sink;
  std::uint32_t length = 0;
  ASSERT_TRUE(LoadKvzbResource(module, "uninstall", &sink, &length));
  EXPECT_EQ(sink.bytes(), data);
  EXPECT_EQ(length, data.size());
  VectorSink raw;
  ASSERT_TRUE(LoadRawKvzbResource(module, "UNINSTALL", &raw));
  EXPECT_EQ(raw.bytes(), container);
  EXPECT_EQ(GetKvzbResourceSize(module, "UNINSTALL"), container.size());
  // "MAIN" exists, but not with type "KVZB".
  EXPECT_EQ(GetKvzbResourceSize(module, "MAIN"), 0u);
  VectorSink none;
  EXPECT_FALSE(LoadKvzbResource(module, "MAIN", &none));
  EXPECT_FALSE(LoadRawKvzbResource(module, "BACK", &none));
  EXPECT_FALSE(LoadKvzbResource(module, "UNINSTALL", nullptr));
}

}  // namespace
}  // namespace kv::common
