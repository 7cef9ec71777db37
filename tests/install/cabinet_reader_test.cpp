/*
 * Tests the cabinet reader end to end. Each test builds a cabinet in memory with CabinetBuilder,
 * sometimes damages bytes at known offsets of the CFHEADER, CFFOLDER, CFFILE and CFDATA records,
 * and copies it through CopyFromMemory into a MemoryCopyHandler. The tests then compare the files
 * taken out, the order of notifications and the error record. Some tests call the name checks, the
 * checksum and the file-table reader directly. Others run the reader over cabinet files stored in
 * the source tree or on disk.
 */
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

// The same seed always gives the same bytes, so a test can call this again to rebuild its expected
// data, as in the after.bin check. Each character keeps the low 8 bits of one generator output.
// Data like this barely compresses, so its MSZIP blocks stay close to full size.
std::string RandomText(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string Fixture(const std::string& name) { return test::ReadFile(test::SourceDir() / "tests/install/data" / name); }

// With the default 32768-byte blocks, the stored folder holds 100004 bytes in 4 blocks and the
// zipped folder 110000 bytes in 4 blocks, so several files cross block boundaries.
TEST(CabinetReader, SeveralFoldersMethodsAndBlockBoundaries) {
  CabinetBuilder b;
  const int stored = b.AddFolder(0);
  const int zipped = b.AddFolder(1, /*referBack=*/true);
  // 5000 bytes in 1000-byte blocks gives 5 blocks.
  const int small = b.AddFolder(1, false, 1000);  // many short blocks
  const std::string big = RandomText(100000, 1);
  const std::string text(70000, 'x');
  // A zero-length file at folder offset 0 must still be closed, with empty content.
  b.AddFile(stored, "empty.txt", "");
  b.AddFile(stored, "dir\\sub\\big.bin", big);
  b.AddFile(zipped, "text.txt", text);
  b.AddFile(zipped, "after.bin", RandomText(40000, 2));
  b.AddFile(small, "small.txt", RandomText(5000, 3));
  // tail.txt lands at offset 100000 of folder 0, while its CFFILE entry comes after the entries of
  // the other folders.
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
  // AddFile's default date and time must reach the handler unchanged.
  EXPECT_EQ(h.entries["text.txt"].date, 0x3A8C);
  EXPECT_EQ(h.entries["text.txt"].time, 0x6A2F);
  // The cabinet info notice comes before any file notice.
  EXPECT_EQ(h.events.front(), "info");
}

TEST(CabinetReader, BlocksThatReferBackNeedTheCarriedWindow) {
  // Random data with a period of 30000 bytes: every block after the first is made of
  // back-references into the previous blocks' output (deflate with that output as dictionary).
  const std::string period = RandomText(30000, 9);
  // The string is exactly 3 blocks (98304 bytes), so every block is full and the last one ends the
  // folder.
  std::string repeated;
  while (repeated.size() < 3 * 32768) repeated += period;
  repeated.resize(3 * 32768);
  CabinetBuilder b;
  const int f = b.AddFolder(1, /*referBack=*/true);
  // Cutting at 50000 puts the file boundary in the middle of the second block.
  b.AddFile(f, "a.bin", repeated.substr(0, 50000));
  b.AddFile(f, "b.bin", repeated.substr(50000));
  const std::string cab = b.Build();
  ASSERT_EQ(b.BlockSizes(f).size(), 3u);
  // Bytes 32768 onward repeat the bytes 30000 earlier, which lies within deflate's 32 KiB window.
  // A block of a few hundred bytes therefore proves it is built from back-references.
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
  // 16 fixed bytes plus "first" and its NUL gives 22 bytes; the entry for "second" is 16 + 7 = 23
  // bytes and follows directly.
  const std::size_t entry = 16 + 6;
  std::string a = cab2.substr(table, entry), c = cab2.substr(table + entry, 16 + 7);
  // The swapped pair has the same total length (45 bytes), so every later offset in the cabinet
  // stays valid.
  cab2.replace(table, entry + 16 + 7, c + a);
  MemoryCopyHandler h2;
  EXPECT_FALSE(test::CopyFromMemory(cab2, h2).present);
  EXPECT_EQ(h2.files["second"], chunk);
  EXPECT_EQ(h2.files["first"], chunk);
}

TEST(CabinetReader, ReserveFieldsAndChecksums) {
  CabinetBuilder b;
  // The header reserve is 20 bytes, each CFFOLDER reserve 7 and each CFDATA reserve 5, so every
  // record is offset by its reserve.
  b.SetReserve(20, 7, 5);
  const int f = b.AddFolder(1, true);
  b.AddFile(f, "x.txt", std::string(50000, 'q') + RandomText(3000, 4));
  const std::string cab = b.Build();
  MemoryCopyHandler h;
  EXPECT_FALSE(test::CopyFromMemory(cab, h).present);
  EXPECT_EQ(h.files["x.txt"].size(), 53000u);

  // A wrong checksum is corrupt; a zero checksum is not verified.
  std::string wrong = cab;
  // The first 4 bytes of a CFDATA are its checksum; flipping one bit makes it disagree with the
  // data.
  wrong[b.DataOffset(f)] ^= 0x01;
  MemoryCopyHandler h2;
  EXPECT_EQ(test::CopyFromMemory(wrong, h2).code, kCabCorrupt);
  std::string unchecked = cab;
  for (int i = 0; i < 4; ++i) unchecked[b.DataOffset(f) + i] = 0;
  MemoryCopyHandler h3;
  EXPECT_FALSE(test::CopyFromMemory(unchecked, h3).present);
  // The data reserve is part of the checksummed bytes.
  std::string reserveChanged = cab;
  // A CFDATA is a 4-byte checksum, 2-byte cbData and 2-byte cbUncomp, followed by the data
  // reserve. Offset +8 is the first reserve byte.
  reserveChanged[b.DataOffset(f) + 8] ^= 0x20;
  MemoryCopyHandler h4;
  EXPECT_EQ(test::CopyFromMemory(reserveChanged, h4).code, kCabCorrupt);
}

TEST(CabinetReader, DamagedCabinetsGiveTheirErrorCodes) {
  CabinetBuilder b;
  // Without referBack, 40100 bytes make two blocks: 32768 and 7332 bytes.
  const int f = b.AddFolder(1);
  b.AddFile(f, "a.txt", std::string(40000, 'a') + RandomText(100, 5));
  const std::string good = b.Build();
  const std::size_t data = b.DataOffset(f);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    int code;
  };
  // Byte 24 of the header is versionMinor. 36 is the size of the header with no reserve, so 36 + 6
  // is the typeCompress field of the first CFFOLDER. Cases that edit a block zero its checksum
  // first, so the damage reaches the decoder and is not caught as a checksum error.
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
         // Offset +8 is the first payload byte, where MSZIP expects the "CK" signature.
         for (int i = 0; i < 4; ++i) c[data + i] = 0;
         c[data + 8] = 'Z';
       }, kCabDecompressFailed},
      {"bad deflate", [&](std::string& c) {
         for (int i = 0; i < 4; ++i) c[data + i] = 0;
         // The byte after "CK" starts the deflate stream. Its low bit is BFINAL and the next two
         // bits are the block type.
         c[data + 10] = static_cast<char>(0xFF);  // reserved block type 3
       }, kCabDecompressFailed},
      {"cbUncomp differs", [&](std::string& c) {
         for (int i = 0; i < 4; ++i) c[data + i] = 0;
         // cbUncomp is little-endian: 0xFF, 0x7F reads as 0x7FFF.
         c[data + 6] = static_cast<char>(0xFF);  // 32767 instead of 32768
         c[data + 7] = 0x7F;
       }, kCabDecompressFailed},
      {"cbData too large", [&](std::string& c) {
         for (int i = 0; i < 4; ++i) c[data + i] = 0;
         // cbData 0xFFFF claims more bytes than the cabinet holds, which is reported as corruption
         // before any decoding.
         c[data + 4] = static_cast<char>(0xFF);
         c[data + 5] = static_cast<char>(0xFF);
       }, kCabCorrupt},
      {"folder index", [&](std::string& c) { c[c.find("a.txt") - 8] = 5; }, kCabCorrupt},
  };
  for (const Case& k : cases) {
    // Each case damages a fresh copy, so the cases never affect one another.
    std::string cab = good;
    k.damage(cab);
    MemoryCopyHandler h;
    const CabErrorRecord e = test::CopyFromMemory(cab, h);
    EXPECT_TRUE(e.present) << k.what;
    EXPECT_EQ(e.code, k.code) << k.what;
    if (k.code == kCabUnknownVersion) {
      // extra packs the version as major << 8 | minor, so the edited minor byte shows up here as
      // 2.
      EXPECT_EQ(e.extra, 0x0102);
    }
    if (k.code == kCabUnknownMethod) {
      // An unknown method stops the copy before any file is offered.
      EXPECT_EQ(h.events, std::vector<std::string>{"info"}) << k.what;
    }
  }
}

TEST(CabinetReader, BackReferenceBeforeTheFolderStartFails) {
  // A block that refers back, but is the first of its folder: nothing to refer to.
  const std::string chunk = RandomText(2000, 6);
  // The block is compressed with the chunk as its window, so it holds back-references to bytes
  // that come before the block.
  const std::string block = test::MszipBlock(chunk, chunk);
  CabinetBuilder b;
  // Storing the block in a method-0 folder writes its bytes as-is into a CFDATA, and the folder is
  // relabelled afterwards.
  const int f = b.AddFolder(0);
  b.AddFile(f, "a", block);
  std::string cab = b.Build();
  cab[36 + 6] = 1;  // relabel the stored folder as MSZIP; the size check then fails first
  // cbUncomp must claim the decoded size for the decoder to be reached.
  const std::size_t d = b.DataOffset(f);
  // The checksum is zeroed so it is not checked against the edited header.
  for (int i = 0; i < 4; ++i) cab[d + i] = 0;
  // 2000 is 0x07D0, written little-endian as 0xD0, 0x07.
  cab[d + 6] = static_cast<char>(chunk.size() & 0xFF);
  cab[d + 7] = static_cast<char>(chunk.size() >> 8);
  MemoryCopyHandler h;
  EXPECT_EQ(test::CopyFromMemory(cab, h).code, kCabDecompressFailed);
}

TEST(CabinetReader, NextFolderStartsWithoutThePreviousFoldersWindow) {
  // Folder 1's first block refers back to bytes that exist only at the end of folder 0.
  const std::string chunk = RandomText(2000, 7);
  CabinetBuilder b;
  // Folder 0's output ends with the chunk, the very bytes folder 1's block refers to.
  const int f0 = b.AddFolder(1);
  b.AddFile(f0, "a", chunk);
  const int f1 = b.AddFolder(0);
  b.AddFile(f1, "b", test::MszipBlock(chunk, chunk));
  std::string cab = b.Build();
  // Without folder reserves each CFFOLDER is 8 bytes, so the second one's typeCompress is at 36 +
  // 8 + 6.
  cab[36 + 8 + 6] = 1;  // relabel the second folder as MSZIP
  const std::size_t d = b.DataOffset(f1);
  for (int i = 0; i < 4; ++i) cab[d + i] = 0;
  cab[d + 6] = static_cast<char>(chunk.size() & 0xFF);
  cab[d + 7] = static_cast<char>(chunk.size() >> 8);
  MemoryCopyHandler h;
  EXPECT_EQ(test::CopyFromMemory(cab, h).code, kCabDecompressFailed);
  // Folder 0 is read first and succeeds, so "a" is closed before the failure.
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
      // Write(nullptr) falls back to the handler's own in-memory sink.
      return file.name == "one" ? CopyFileAnswer::Skip() : CopyFileAnswer::Write(nullptr);
    };
    EXPECT_FALSE(test::CopyFromMemory(cab, h).present);
    EXPECT_EQ(h.files.count("one"), 0u);
    EXPECT_EQ(h.files["two"], "2222");
    EXPECT_EQ(h.files["three"], "3333");
    EXPECT_TRUE(h.runFlags["two"]);
    // Bit 0x40 is removed and passed as the run flag, leaving 0x20.
    EXPECT_EQ(h.entries["two"].attribs, 0x20);
  }
  struct Case {
    const char* what;
    std::function<CopyFileAnswer(const CabinetFile&)> copy;
    std::function<int(const CabinetFile&)> close;
    int code;
    std::vector<std::string> events;
  };
  // The expected event lists show where each answer stops the run. Abort after copy gives no close
  // for "two". Fail ends after the first copy. A close answer of 0 ends after the first close.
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
  // iFolder 0xFFFD marks a file continued from the previous cabinet. It gets a partial notice and
  // no data is read for it.
  b.AddRawFile(0xFFFD, 0, 10, "continued");
  b.AddFile(f, "whole", "whole data");
  std::string cab = b.Build();
  MemoryCopyHandler h;
  EXPECT_FALSE(test::CopyFromMemory(cab, h).present);
  // The partial notice comes before any copy.
  EXPECT_EQ(h.events, (std::vector<std::string>{"info", "partial continued", "copy whole", "close whole"}));

  // A file whose folder goes on in the next cabinet: the set is not followed.
  CabinetBuilder n;
  n.SetNext("disk2.cab", "Disk 2");
  // 300 bytes in 100-byte blocks make 3 blocks; dropping one leaves 200 bytes in this cabinet.
  const int g = n.AddFolder(0, false, 100);
  n.AddFile(g, "split", std::string(300, 's'));
  n.DropLastBlocks(g, 1);
  MemoryCopyHandler h2;
  EXPECT_EQ(test::CopyFromMemory(n.Build(), h2).code, kCabNotFound);
  // Before failing, the reader names the next cabinet to the handler and does not open it.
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
  // Both slash kinds, drive letters and ".." components are refused, as are an empty name and a
  // name ending in a separator.
  for (const char* name : {"/etc/passwd", "\\abs", "..\\up", "a/../../b", "C:\\x", "a/..", "", "dir/"}) {
    CabinetBuilder b;
    const int f = b.AddFolder(0);
    b.AddFile(f, "fine.txt", "ok");
    b.AddFile(f, name, "evil");
    b.AddFile(f, "later.txt", "never");
    MemoryCopyHandler h;
    EXPECT_EQ(test::CopyFromMemory(b.Build(), h).code, kCabTargetFile) << name;
    // The file before the bad name is copied and closed, and later.txt is never offered, so the
    // bad name ends the whole copy.
    EXPECT_EQ(h.events, (std::vector<std::string>{"info", "copy fine.txt", "close fine.txt"})) << name;
  }
}

TEST(CabinetFormat, SafeRelativePath) {
  struct Case { std::string name; std::uint16_t attribs; std::optional<std::string> path; };
  // Backslashes become slashes. Names without attribute 0x80 are converted from Windows-1252 to
  // UTF-8 (0xE9 becomes C3 A9), and names with 0x80 are kept as given. Only whole "." or ".."
  // components count, so "..a" and "b.." pass.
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
  // nullopt means the name is refused.
  for (const Case& k : cases) EXPECT_EQ(SafeRelativePath(k.name, k.attribs), k.path) << k.name;
}

TEST(CabinetFormat, NamesAreCheckedInTheirOwnEncoding) {
  struct Case {
    const char* what;
    std::string name;
    std::uint16_t attribs;
    CabNameProblem problem;
    std::string display;
  };
  // Valid names are displayed as UTF-8. A byte that is not valid text, or is a control character,
  // is displayed as \xNN in uppercase hex. A name that leaves the target keeps its backslashes on
  // display.
  const Case cases[] = {
      {"Windows-1252 ellipsis", "caf\x85", 0, CabNameProblem::None, "caf\xE2\x80\xA6"},
      {"UTF-8 where flagged", "caf\xC3\xA9", 0x80, CabNameProblem::None, "caf\xC3\xA9"},
      {"empty", "", 0, CabNameProblem::Empty, ""},
      {"absolute", "/etc/x", 0, CabNameProblem::LeavesTarget, "/etc/x"},
      {"drive", "C:\\x", 0, CabNameProblem::LeavesTarget, "C:\\x"},
      {"up and out", "a\\..\\..\\b", 0, CabNameProblem::LeavesTarget, "a\\..\\..\\b"},
      {"a folder", "dir\\", 0, CabNameProblem::NoFileName, "dir\\"},
      {"unassigned Windows-1252 byte", "caf\x81", 0, CabNameProblem::NotText, "caf\\x81"},
      {"flagged UTF-8 but Latin-1", "caf\xE9", 0x80, CabNameProblem::NotText, "caf\\xE9"},
      {"overlong slash", "a\xC0\xAF..\xC0\xAF" "b", 0x80, CabNameProblem::NotText, "a\\xC0\\xAF..\\xC0\\xAFb"},
      {"bell", "ring\x07.txt", 0, CabNameProblem::ControlCharacter, "ring\\x07.txt"},
      {"line feed", "two\nlines", 0, CabNameProblem::ControlCharacter, "two\\x0Alines"},
      {"escape sequence", "\x1B[2Jx", 0x80, CabNameProblem::ControlCharacter, "\\x1B[2Jx"},
      {"DEL", "x\x7F", 0, CabNameProblem::ControlCharacter, "x\\x7F"},
      {"UTF-8 C1 control", "a\xC2\x85", 0x80, CabNameProblem::ControlCharacter, "a\\xC2\\x85"},
  };
  for (const Case& k : cases) {
    const CabNameCheck check = CheckCabinetName(k.name, k.attribs);
    EXPECT_EQ(check.problem, k.problem) << k.what;
    // A path is produced exactly when there is no problem.
    EXPECT_EQ(check.path.empty(), k.problem != CabNameProblem::None) << k.what;
    EXPECT_EQ(DisplayCabinetName(k.name, k.attribs), k.display) << k.what;
  }
}

TEST(CabinetReader, RefusedNamesSayWhyAndStopBeforeTheFile) {
  struct Case {
    std::string name;
    std::uint16_t attribs;
    CabNameProblem problem;
    std::string message;
  };
  const Case cases[] = {
      {"", 0x20, CabNameProblem::Empty, "cabinet error 8: a file in the cabinet has an empty name"},
      {"..\\evil", 0x20, CabNameProblem::LeavesTarget,
       "cabinet error 8: the file name \"..\\evil\" would place the file outside the target folder"},
      {"ring\x07", 0x20, CabNameProblem::ControlCharacter,
       "cabinet error 8: the file name \"ring\\x07\" holds control characters"},
      {"caf\xE9", 0xA0, CabNameProblem::NotText,
       "cabinet error 8: the file name \"caf\\xE9\" is not valid text (neither Windows-1252, nor UTF-8 where it "
       "says so)"},
  };
  for (const Case& k : cases) {
    CabinetBuilder b;
    const int f = b.AddFolder(0);
    b.AddFile(f, "fine.txt", "ok");
    b.AddFile(f, k.name, "evil", k.attribs);
    b.AddFile(f, "later.txt", "never");
    MemoryCopyHandler h;
    const CabErrorRecord e = test::CopyFromMemory(b.Build(), h);
    EXPECT_EQ(e.code, kCabTargetFile) << k.message;
    EXPECT_EQ(e.failure, CabFailure::BadName) << k.message;
    EXPECT_EQ(e.nameProblem, k.problem) << k.message;
    // The message holds the error number, the cause and the name in its display form.
    EXPECT_EQ(DescribeCabError(e), k.message);
    EXPECT_EQ(h.events, (std::vector<std::string>{"info", "copy fine.txt", "close fine.txt"})) << k.message;
  }
}

TEST(CabinetReader, UnfinishedFilesAreHandedBackWithWhatTheyGot) {
  const std::string big = RandomText(250, 11);
  CabinetBuilder b;
  // "first" (8 bytes) and big (250) make 258 bytes, in blocks of 100, 100 and 58.
  const int f = b.AddFolder(0, false, 100);
  b.AddFile(f, "first", "complete");
  b.AddFile(f, "big", big);
  const std::string good = b.Build();
  // Each CFDATA here is an 8-byte header plus 100 bytes with no reserve, so this is the start of
  // the third block.
  const std::size_t lastBlock = b.DataOffset(f) + 2 * (8 + 100);
  struct Case {
    const char* what;
    std::function<std::string()> make;
    int code;
  };
  const Case cases[] = {
      {"cut in its last block", [&] { return good.substr(0, good.size() - 20); }, kCabCorrupt},
      {"checksum of its last block", [&] {
         std::string c = good;
         // +10 is the third payload byte of the last block, so the data no longer matches its
         // checksum.
         c[lastBlock + 10] ^= 1;
         return c;
       }, kCabCorrupt},
      {"last block missing", [] {
         CabinetBuilder m;
         const int g = m.AddFolder(0, false, 100);
         m.AddFile(g, "first", "complete");
         // Seed 11 rebuilds the same content as big.
         m.AddFile(g, "big", RandomText(250, 11));
         m.DropLastBlocks(g, 1);
         return m.Build();
       }, kCabCorrupt},
      {"rest in the next cabinet", [] {
         CabinetBuilder m;
         m.SetNext("disk2.cab", "Disk 2");
         const int g = m.AddFolder(0, false, 100);
         m.AddFile(g, "first", "complete");
         m.AddFile(g, "big", RandomText(250, 11));
         m.DropLastBlocks(g, 1);
         return m.Build();
       }, kCabNotFound},
  };
  for (const Case& k : cases) {
    MemoryCopyHandler h;
    EXPECT_EQ(test::CopyFromMemory(k.make(), h).code, k.code) << k.what;
    EXPECT_EQ(h.files["first"], "complete") << k.what;
    EXPECT_EQ(h.failed, std::vector<std::string>{"big"}) << k.what;
    // big starts at folder offset 8, so the first two blocks carry 200 - 8 = 192 of its bytes.
    EXPECT_EQ(h.partial["big"], big.substr(0, 192)) << k.what << ": the two whole blocks it had";
    EXPECT_EQ(h.files.count("big"), 0u) << k.what;
  }
}

TEST(CabinetReader, FilesContinuedIntoTheNextCabinetAreNotStarted) {
  // Marked in the file table as going on in the next cabinet.
  CabinetBuilder b;
  b.SetNext("disk2.cab", "Disk 2");
  const int f = b.AddFolder(0);
  b.AddFile(f, "whole", "whole data");
  // iFolder 0xFFFE marks a file going on into the next cabinet. Its offset 10 follows "whole data"
  // in folder 0.
  b.AddRawFile(0xFFFE, 10, 5000, "split.bin");
  MemoryCopyHandler h;
  const CabErrorRecord e = test::CopyFromMemory(b.Build(), h);
  EXPECT_EQ(e.code, kCabNotFound);
  EXPECT_EQ(e.failure, CabFailure::ContinuesInNextCabinet);
  EXPECT_EQ(DescribeCabError(e), "cabinet error 1: the file \"split.bin\" continues in the next cabinet "
                                 "\"disk2.cab\", which is not read; it was not extracted");
  // The split file gets no copy notice; the next cabinet is named instead.
  EXPECT_EQ(h.events, (std::vector<std::string>{"info", "copy whole", "close whole", "next disk2.cab"}));

  // Its last block cut at the end of this cabinet: stored with no uncompressed size, as a split block is.
  for (const bool nextNamed : {true, false}) {
    CabinetBuilder c;
    if (nextNamed) c.SetNext("disk2.cab", "Disk 2");
    const int g = c.AddFolder(0, false, 100);
    c.AddFile(g, "split.bin", RandomText(300, 12));
    std::string cab = c.Build();
    // 300 bytes make three 100-byte blocks; this is the third block's header.
    const std::size_t last = c.DataOffset(g) + 2 * (8 + 100);
    for (int i = 0; i < 4; ++i) cab[last + i] = 0;  // no checksum
    cab[last + 6] = cab[last + 7] = 0;               // cbUncomp 0
    MemoryCopyHandler split;
    const CabErrorRecord s = test::CopyFromMemory(cab, split);
    EXPECT_EQ(split.failed, std::vector<std::string>{"split.bin"});
    if (nextNamed) {
      EXPECT_EQ(s.code, kCabNotFound);
      EXPECT_EQ(s.failure, CabFailure::ContinuesInNextCabinet);
      EXPECT_EQ(s.file, "split.bin");
      EXPECT_EQ(split.events.back(), "next disk2.cab");
    } else {
      // The same block yields decompression failure here, yet the file is still handed back as
      // failed.
      EXPECT_EQ(s.code, kCabDecompressFailed) << "without a next cabinet it is only a damaged block";
    }
  }
}

TEST(CabinetReader, CabinetWithoutFilesFails) {
  CabinetBuilder b;
  b.AddFolder(0);
  const std::string cab = b.Build();
  MemoryCopyHandler h;
  const CabErrorRecord e = test::CopyFromMemory(cab, h);
  EXPECT_EQ(e.code, kCabCorrupt);
  EXPECT_EQ(e.failure, CabFailure::NoFiles);
  EXPECT_EQ(DescribeCabError(e), "cabinet error 4: the cabinet holds no files");
  // The file table alone is enough to report the same NoFiles failure.
  MemoryCabinetFileSystem fs(std::span(reinterpret_cast<const std::uint8_t*>(cab.data()), cab.size()));
  CabinetReader reader(fs);
  EXPECT_FALSE(reader.ReadFileTable("x.cab"));
  EXPECT_EQ(reader.error().failure, CabFailure::NoFiles);
}

TEST(CabinetFormat, ChecksumTails) {
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
  // Whole 4-byte groups are read little-endian and XORed together with the seed.
  EXPECT_EQ(CabinetChecksum(bytes, 4, 0), 0x04030201u);
  // A 1 to 3 byte tail is packed with its first byte highest and XORed in: bytes 5, 6, 7 give
  // 0x050607.
  EXPECT_EQ(CabinetChecksum(bytes, 5, 0), 0x04030201u ^ 5u);
  EXPECT_EQ(CabinetChecksum(bytes, 6, 0), 0x04030201u ^ (5u << 8 | 6u));
  EXPECT_EQ(CabinetChecksum(bytes, 7, 0), 0x04030201u ^ (5u << 16 | 6u << 8 | 7u));
  // XOR with an all-ones seed gives the complement.
  EXPECT_EQ(CabinetChecksum(bytes, 4, 0xFFFFFFFFu), ~0x04030201u);
}

// Cabinets from public cabinet test suites (see tests/install/data/README).
TEST(CabinetReader, PublicCabinets) {
  struct Case {
    const char* file;
    int code;  // 0 = success
    std::map<std::string, std::size_t> sizes;  // files that must come out, with their sizes
  };
  // Listed files must come out with these sizes even when the run ends in an error. A case with no
  // files expects nothing to be closed.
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
    // Success counts only when no error is present.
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
  // This checks the content of "zero", not just its size: 33000 NUL bytes.
  EXPECT_EQ(h.files["zero"], std::string(33000, '\0'));
}

TEST(CabinetReader, FileTableAndMissingCabinet) {
  DiskCabinetFileSystem fs;
  CabinetReader reader(fs);
  // The file table is read even though the copy of this cabinet fails with an unknown method,
  // since listing the files decodes no data.
  auto files = reader.ReadFileTable((test::SourceDir() / "tests/install/data/libmspack_mszip_lzx_qtm.cab").string());
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 3u);
  EXPECT_EQ((*files)[1].name, "lzx.txt");
  // The second entry belongs to folder 1.
  EXPECT_EQ((*files)[1].iFolder, 1);
  // A missing cabinet gives not-found both from ReadFileTable and from Copy.
  EXPECT_FALSE(reader.ReadFileTable("/nonexistent/x.cab"));
  EXPECT_EQ(reader.error().code, kCabNotFound);
  MemoryCopyHandler h;
  EXPECT_FALSE(reader.Copy("x.cab", "/nonexistent/", h));
  EXPECT_EQ(reader.error().code, kCabNotFound);
}

}  // namespace
}  // namespace kv::install
