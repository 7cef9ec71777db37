#include "install/cabinet_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/install/cabinet_builder.h"
#include "tests/install/cabinet_test_support.h"
#include "tests/support/test_support.h"

namespace kv::install {
namespace {

using test::CabinetBuilder;
using test::MemoryCopyHandler;

std::string RandomText(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string Fixture(const std::string& name) { return test::ReadFile(test::SourceDir() / "tests/install/data" / name); }

TEST(CabinetReader, SeveralFoldersMethodsAndBlockBoundaries) {
  CabinetBuilder b;
  const int stored = b.AddFolder(0);
  const int zipped = b.AddFolder(1, /*referBack=*/true);
  const int small = b.AddFolder(1, false, 1000);  // many short blocks
  const std::string big = RandomText(100000, 1);
  const std::string text(70000, 'x');
  b.AddFile(stored, "empty.txt", "");
  b.AddFile(stored, "dir\\sub\\big.bin", big);
  b.AddFile(zipped, "text.txt", text);
  b.AddFile(zipped, "after.bin", RandomText(40000, 2));
  b.AddFile(small, "small.txt", RandomText(5000, 3));
  b.AddFile(stored, "tail.txt", "tail");  // back to the first folder after the others
  const std::string cab = b.Build();
  MemoryCopyHandler h;
  const CabErrorRecord e = test::CopyFromMemory(cab, h);
  EXPECT_FALSE(e.present) << e.code;
  EXPECT_EQ(h.files["empty.txt"], "");
  EXPECT_EQ(h.files["dir\\sub\\big.bin"], big);
  EXPECT_EQ(h.files["text.txt"], text);
  EXPECT_EQ(h.files["after.bin"], RandomText(40000, 2));
  EXPECT_EQ(h.files["small.txt"], RandomText(5000, 3));
  EXPECT_EQ(h.files["tail.txt"], "tail");
  EXPECT_EQ(h.entries["text.txt"].date, 0x3A8C);
  EXPECT_EQ(h.entries["text.txt"].time, 0x6A2F);
  EXPECT_EQ(h.events.front(), "info");
}

TEST(CabinetReader, BlocksThatReferBackNeedTheCarriedWindow) {
  // Random data with a period of 30000 bytes: every block after the first is made of
  // back-references into the previous blocks' output (deflate with that output as dictionary).
  const std::string period = RandomText(30000, 9);
  std::string repeated;
  while (repeated.size() < 3 * 32768) repeated += period;
  repeated.resize(3 * 32768);
  CabinetBuilder b;
  const int f = b.AddFolder(1, /*referBack=*/true);
  b.AddFile(f, "a.bin", repeated.substr(0, 50000));
  b.AddFile(f, "b.bin", repeated.substr(50000));
  const std::string cab = b.Build();
  ASSERT_EQ(b.BlockSizes(f).size(), 3u);
  ASSERT_LT(b.BlockSizes(f)[1], 1000u) << "the builder did not refer back";
  ASSERT_LT(b.BlockSizes(f)[2], 1000u) << "the builder did not refer back";
  MemoryCopyHandler h;
  EXPECT_FALSE(test::CopyFromMemory(cab, h).present);
  EXPECT_EQ(h.files["a.bin"], repeated.substr(0, 50000));
  EXPECT_EQ(h.files["b.bin"], repeated.substr(50000));
  const std::string chunk = period.substr(0, 20000);

  // Reading the same folder's files out of order restarts the folder and still decodes.
  CabinetBuilder r;
  const int g = r.AddFolder(1, true);
  r.AddFile(g, "first", chunk);
  r.AddFile(g, "second", chunk);
  std::string cab2 = r.Build();
  // Swap the two CFFILE entries, so "second" (at offset 32768) is read before "first".
  const std::size_t table = cab2.find("first") - 16;
  const std::size_t entry = 16 + 6;
  std::string a = cab2.substr(table, entry), c = cab2.substr(table + entry, 16 + 7);
  cab2.replace(table, entry + 16 + 7, c + a);
  MemoryCopyHandler h2;
  EXPECT_FALSE(test::CopyFromMemory(cab2, h2).present);
  EXPECT_EQ(h2.files["second"], chunk);
  EXPECT_EQ(h2.files["first"], chunk);
}

TEST(CabinetReader, ReserveFieldsAndChecksums) {
  CabinetBuilder b;
  b.SetReserve(20, 7, 5);
  const int f = b.AddFolder(1, true);
  b.AddFile(f, "x.txt", std::string(50000, 'q') + RandomText(3000, 4));
  const std::string cab = b.Build();
  MemoryCopyHandler h;
  EXPECT_FALSE(test::CopyFromMemory(cab, h).present);
  EXPECT_EQ(h.files["x.txt"].size(), 53000u);

  // A wrong checksum is corrupt; a zero checksum is not verified.
  std::string wrong = cab;
  wrong[b.DataOffset(f)] ^= 0x01;
  MemoryCopyHandler h2;
  EXPECT_EQ(test::CopyFromMemory(wrong, h2).code, kCabCorrupt);
  std::string unchecked = cab;
  for (int i = 0; i < 4; ++i) unchecked[b.DataOffset(f) + i] = 0;
  MemoryCopyHandler h3;
  EXPECT_FALSE(test::CopyFromMemory(unchecked, h3).present);
  // The data reserve is part of the checksummed bytes.
  std::string reserveChanged = cab;
  reserveChanged[b.DataOffset(f) + 8] ^= 0x20;
  MemoryCopyHandler h4;
  EXPECT_EQ(test::CopyFromMemory(reserveChanged, h4).code, kCabCorrupt);
}

TEST(CabinetReader, DamagedCabinetsGiveTheirErrorCodes) {
  CabinetBuilder b;
  const int f = b.AddFolder(1);
  b.AddFile(f, "a.txt", std::string(40000, 'a') + RandomText(100, 5));
  const std::string good = b.Build();
  const std::size_t data = b.DataOffset(f);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    int code;
  };
  const Case cases[] = {
      {"signature", [](std::string& c) { c[0] = 'X'; }, kCabNotACabinet},
      {"header cut short", [](std::string& c) { c.resize(30); }, kCabNotACabinet},
      {"version", [](std::string& c) { c[24] = 2; }, kCabUnknownVersion},
      {"file table cut short", [&](std::string& c) { c.resize(data - 3); }, kCabCorrupt},
      {"data cut short", [&](std::string& c) { c.resize(c.size() - 10); }, kCabCorrupt},
      {"checksum", [&](std::string& c) { c[data + 1] ^= 0x40; }, kCabCorrupt},
      {"method LZX", [](std::string& c) { c[36 + 6] = 3; }, kCabUnknownMethod},
      {"method Quantum", [](std::string& c) { c[36 + 6] = 2; }, kCabUnknownMethod},
      {"no CK", [&](std::string& c) {
         for (int i = 0; i < 4; ++i) c[data + i] = 0;
         c[data + 8] = 'Z';
       }, kCabDecompressFailed},
      {"bad deflate", [&](std::string& c) {
         for (int i = 0; i < 4; ++i) c[data + i] = 0;
         c[data + 10] = static_cast<char>(0xFF);  // reserved block type 3
       }, kCabDecompressFailed},
      {"cbUncomp differs", [&](std::string& c) {
         for (int i = 0; i < 4; ++i) c[data + i] = 0;
         c[data + 6] = static_cast<char>(0xFF);  // 32767 instead of 32768
         c[data + 7] = 0x7F;
       }, kCabDecompressFailed},
      {"cbData too large", [&](std::string& c) {
         for (int i = 0; i < 4; ++i) c[data + i] = 0;
         c[data + 4] = static_cast<char>(0xFF);
         c[data + 5] = static_cast<char>(0xFF);
       }, kCabCorrupt},
      {"folder index", [&](std::string& c) { c[c.find("a.txt") - 8] = 5; }, kCabCorrupt},
  };
  for (const Case& k : cases) {
    std::string cab = good;
    k.damage(cab);
    MemoryCopyHandler h;
    const CabErrorRecord e = test::CopyFromMemory(cab, h);
    EXPECT_TRUE(e.present) << k.what;
    EXPECT_EQ(e.code, k.code) << k.what;
    if (k.code == kCabUnknownVersion) {
      EXPECT_EQ(e.extra, 0x0102);
    }
    if (k.code == kCabUnknownMethod) {
      EXPECT_EQ(h.events, std::vector<std::string>{"info"}) << k.what;
    }
  }
}

TEST(CabinetReader, BackReferenceBeforeTheFolderStartFails) {
  // A block that refers back, but is the first of its folder: nothing to refer to.
  const std::string chunk = RandomText(2000, 6);
  const std::string block = test::MszipBlock(chunk, chunk);
  CabinetBuilder b;
  const int f = b.AddFolder(0);
  b.AddFile(f, "a", block);
  std::string cab = b.Build();
  cab[36 + 6] = 1;  // relabel the stored folder as MSZIP; the size check then fails first
  // cbUncomp must claim the decoded size for the decoder to be reached.
  const std::size_t d = b.DataOffset(f);
  for (int i = 0; i < 4; ++i) cab[d + i] = 0;
  cab[d + 6] = static_cast<char>(chunk.size() & 0xFF);
  cab[d + 7] = static_cast<char>(chunk.size() >> 8);
  MemoryCopyHandler h;
  EXPECT_EQ(test::CopyFromMemory(cab, h).code, kCabDecompressFailed);
}

TEST(CabinetReader, NextFolderStartsWithoutThePreviousFoldersWindow) {
  // Folder 1's first block refers back to bytes that exist only at the end of folder 0.
  const std::string chunk = RandomText(2000, 7);
  CabinetBuilder b;
  const int f0 = b.AddFolder(1);
  b.AddFile(f0, "a", chunk);
  const int f1 = b.AddFolder(0);
  b.AddFile(f1, "b", test::MszipBlock(chunk, chunk));
  std::string cab = b.Build();
  cab[36 + 8 + 6] = 1;  // relabel the second folder as MSZIP
  const std::size_t d = b.DataOffset(f1);
  for (int i = 0; i < 4; ++i) cab[d + i] = 0;
  cab[d + 6] = static_cast<char>(chunk.size() & 0xFF);
  cab[d + 7] = static_cast<char>(chunk.size() >> 8);
  MemoryCopyHandler h;
  EXPECT_EQ(test::CopyFromMemory(cab, h).code, kCabDecompressFailed);
  EXPECT_EQ(h.files.at("a"), chunk);  // the first folder itself is fine
  EXPECT_EQ(h.files.count("b"), 0u);
}

TEST(CabinetReader, NotificationAnswers) {
  CabinetBuilder b;
  const int f = b.AddFolder(1);
  b.AddFile(f, "one", "1111");
  b.AddFile(f, "two", "2222", 0x20 | 0x40);
  b.AddFile(f, "three", "3333");
  const std::string cab = b.Build();
  {  // Skip one file; the run-after-extraction bit is passed apart and removed from the attributes.
    MemoryCopyHandler h;
    h.copyAnswer = [](const CabinetFile& file) {
      return file.name == "one" ? CopyFileAnswer::Skip() : CopyFileAnswer::Write(nullptr);
    };
    EXPECT_FALSE(test::CopyFromMemory(cab, h).present);
    EXPECT_EQ(h.files.count("one"), 0u);
    EXPECT_EQ(h.files["two"], "2222");
    EXPECT_EQ(h.files["three"], "3333");
    EXPECT_TRUE(h.runFlags["two"]);
    EXPECT_EQ(h.entries["two"].attribs, 0x20);
  }
  struct Case {
    const char* what;
    std::function<CopyFileAnswer(const CabinetFile&)> copy;
    std::function<int(const CabinetFile&)> close;
    int code;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"copy -1", [](const CabinetFile& file) { return file.name == "two" ? CopyFileAnswer::Abort() : CopyFileAnswer::Write(nullptr); },
       nullptr, kCabUserAbort, {"info", "copy one", "close one", "copy two"}},
      {"copy fail", [](const CabinetFile&) { return CopyFileAnswer::Fail(); }, nullptr, kCabTargetFile,
       {"info", "copy one"}},
      {"close 0", nullptr, [](const CabinetFile&) { return 0; }, kCabTargetFile, {"info", "copy one", "close one"}},
      {"close -1", nullptr, [](const CabinetFile& file) { return file.name == "two" ? -1 : 1; }, kCabUserAbort,
       {"info", "copy one", "close one", "copy two", "close two"}},
  };
  for (const Case& k : cases) {
    MemoryCopyHandler h;
    h.copyAnswer = k.copy;
    h.closeAnswer = k.close;
    EXPECT_EQ(test::CopyFromMemory(cab, h).code, k.code) << k.what;
    EXPECT_EQ(h.events, k.events) << k.what;
  }
}

TEST(CabinetReader, SetsOfCabinets) {
  // Files continued from a previous cabinet are reported as partial and skipped.
  CabinetBuilder b;
  b.SetPrevious("disk1.cab", "Disk 1");
  b.SetNext("disk3.cab", "Disk 3");
  const int f = b.AddFolder(0);
  b.AddRawFile(0xFFFD, 0, 10, "continued");
  b.AddFile(f, "whole", "whole data");
  std::string cab = b.Build();
  MemoryCopyHandler h;
  EXPECT_FALSE(test::CopyFromMemory(cab, h).present);
  EXPECT_EQ(h.events, (std::vector<std::string>{"info", "partial continued", "copy whole", "close whole"}));

  // A file whose folder goes on in the next cabinet: the set is not followed.
  CabinetBuilder n;
  n.SetNext("disk2.cab", "Disk 2");
  const int g = n.AddFolder(0, false, 100);
  n.AddFile(g, "split", std::string(300, 's'));
  n.DropLastBlocks(g, 1);
  MemoryCopyHandler h2;
  EXPECT_EQ(test::CopyFromMemory(n.Build(), h2).code, kCabNotFound);
  EXPECT_EQ(h2.events.back(), "next disk2.cab");
  // The same shortage without a next cabinet is corruption.
  CabinetBuilder c;
  const int k = c.AddFolder(0, false, 100);
  c.AddFile(k, "short", std::string(300, 's'));
  c.DropLastBlocks(k, 1);
  MemoryCopyHandler h3;
  EXPECT_EQ(test::CopyFromMemory(c.Build(), h3).code, kCabCorrupt);
}

TEST(CabinetReader, UnsafeNamesStopTheCopyWithError8) {
  for (const char* name : {"/etc/passwd", "\\abs", "..\\up", "a/../../b", "C:\\x", "a/..", "", "dir/"}) {
    CabinetBuilder b;
    const int f = b.AddFolder(0);
    b.AddFile(f, "fine.txt", "ok");
    b.AddFile(f, name, "evil");
    b.AddFile(f, "later.txt", "never");
    MemoryCopyHandler h;
    EXPECT_EQ(test::CopyFromMemory(b.Build(), h).code, kCabTargetFile) << name;
    EXPECT_EQ(h.events, (std::vector<std::string>{"info", "copy fine.txt", "close fine.txt"})) << name;
  }
}

TEST(CabinetFormat, SafeRelativePath) {
  struct Case { std::string name; std::uint16_t attribs; std::optional<std::string> path; };
  const Case cases[] = {
      {"a.txt", 0, "a.txt"},
      {"dir1\\file1", 0, "dir1/file1"},
      {"a/./b", 0, "a/./b"},
      {"..a\\b..", 0, "..a/b.."},
      {"caf\xE9", 0, "caf\xC3\xA9"},          // Windows-1252 name
      {"caf\xC3\xA9", 0x80, "caf\xC3\xA9"},   // flagged as UTF-8
      {"/abs", 0, std::nullopt},
      {"\\abs", 0, std::nullopt},
      {"x\\..\\..\\y", 0, std::nullopt},
      {"..", 0, std::nullopt},
      {"d:file", 0, std::nullopt},
      {".", 0, std::nullopt},
      {"a\\", 0, std::nullopt},
      {"", 0, std::nullopt},
  };
  for (const Case& k : cases) EXPECT_EQ(SafeRelativePath(k.name, k.attribs), k.path) << k.name;
}

TEST(CabinetFormat, ChecksumTails) {
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(CabinetChecksum(bytes, 4, 0), 0x04030201u);
  EXPECT_EQ(CabinetChecksum(bytes, 5, 0), 0x04030201u ^ 5u);
  EXPECT_EQ(CabinetChecksum(bytes, 6, 0), 0x04030201u ^ (5u << 8 | 6u));
  EXPECT_EQ(CabinetChecksum(bytes, 7, 0), 0x04030201u ^ (5u << 16 | 6u << 8 | 7u));
  EXPECT_EQ(CabinetChecksum(bytes, 4, 0xFFFFFFFFu), ~0x04030201u);
}

// Cabinets from public cabinet test suites (see tests/install/data/README).
TEST(CabinetReader, PublicCabinets) {
  struct Case {
    const char* file;
    int code;  // 0 = success
    std::map<std::string, std::size_t> sizes;  // files that must come out, with their sizes
  };
  const Case cases[] = {
      {"libarchive_test_read_format_cab_1.cab", 0, {{"empty", 0}, {"dir1\\file1", 60}, {"dir2\\file2", 78}}},
      {"libarchive_test_read_format_cab_2.cab", 0, {{"zero", 33000}, {"dir2\\file2", 78}}},
      {"gcab_test-mszip.cab", 0, {{"test.sh", 9}, {"test.txt", 5}}},
      {"libmspack_reserve_HFD.cab", 0, {{"test1.txt", 5}, {"test2.txt", 5}}},
      {"libmspack_mszip_lzx_qtm.cab", kCabUnknownMethod, {{"mszip.txt", 57}}},
      {"libmspack_normal_2files_2folders.cab", kCabUnknownMethod, {{"mszip1.txt", 31}, {"mszip2.txt", 36}}},
      {"libmspack_cve-2014-9732-folders-segfault.cab", kCabUnknownMethod, {{"1", 1}}},
      {"libmspack_cve-2010-2800-mszip-infinite-loop.cab", kCabDecompressFailed, {}},
      {"libmspack_cve-2015-4470-mszip-over-read.cab", kCabUnknownVersion, {}},
      {"libmspack_bad_folderindex.cab", kCabCorrupt, {{"hello.c", 77}}},  // the second file names folder 1 of 1
      {"libmspack_partial_nodata.cab", kCabCorrupt, {}},
      {"libmspack_partial_shortheader.cab", kCabNotACabinet, {}},
      {"libmspack_filename-read-violation-1.cab", kCabTargetFile, {}},
      {"gcab_test-ncbytes-overflow.cab", kCabCorrupt, {}},
      {"cabextract_dirwalk-vulns.cab", kCabTargetFile, {}},
  };
  for (const Case& k : cases) {
    MemoryCopyHandler h;
    const CabErrorRecord e = test::CopyFromMemory(Fixture(k.file), h);
    EXPECT_EQ(e.present ? e.code : 0, k.code) << k.file;
    for (const auto& [name, size] : k.sizes) {
      ASSERT_EQ(h.files.count(name), 1u) << k.file << " " << name;
      EXPECT_EQ(h.files[name].size(), size) << k.file << " " << name;
    }
    if (k.sizes.empty()) {
      EXPECT_TRUE(h.files.empty()) << k.file;
    }
  }
  MemoryCopyHandler h;
  test::CopyFromMemory(Fixture("libarchive_test_read_format_cab_2.cab"), h);
  EXPECT_EQ(h.files["zero"], std::string(33000, '\0'));
}

TEST(CabinetReader, FileTableAndMissingCabinet) {
  DiskCabinetFileSystem fs;
  CabinetReader reader(fs);
  auto files = reader.ReadFileTable((test::SourceDir() / "tests/install/data/libmspack_mszip_lzx_qtm.cab").string());
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 3u);
  EXPECT_EQ((*files)[1].name, "lzx.txt");
  EXPECT_EQ((*files)[1].iFolder, 1);
  EXPECT_FALSE(reader.ReadFileTable("/nonexistent/x.cab"));
  EXPECT_EQ(reader.error().code, kCabNotFound);
  MemoryCopyHandler h;
  EXPECT_FALSE(reader.Copy("x.cab", "/nonexistent/", h));
  EXPECT_EQ(reader.error().code, kCabNotFound);
}

}  // namespace
}  // namespace kv::install
