// The import sources: type detection, the INI, .dpc and 1.0 readers and the scan into the import
// list, with files as the other programs write them and with damaged ones.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "player/database/database_file.h"
#include "player/database/import_scan.h"
#include "player/database/import_text_readers.h"
#include "player/database/import_v1_reader.h"
#include "tests/support/test_support.h"

namespace kv::db {
namespace {

// Plain copy of what the INI tests check for each disc, so cases can be compared as values. Only
// track titles are kept, one entry per track, in track order.
struct Found {
  std::int32_t cddbId, internalId;
  std::string title, artist;
  std::vector<std::string> tracks;
};

// Runs ReadIniDiscs over the text held in memory and records every disc the callback is handed, in
// the order handed over. The callback returns true for each disc.
std::vector<Found> ReadIni(const std::string& text) {
  MemorySource source(text);
  std::vector<Found> out;
  ReadIniDiscs(source, [&](CDisqueObject& d) {
    // The track list starts empty and is filled from the disc's Tracks just below.
    Found f{d.CddbId, d.InternalId, d.Title, d.Artist, {}};
    for (const auto& t : d.Tracks) f.tracks.push_back(t.Title);
    out.push_back(f);
    return true;
  });
  return out;
}

// Uses a fresh WorkerBlock with cancel left unset. EXPECT rather than ASSERT lets the caller go on
// checking the returned scan even when the status is wrong. Every caller here, including those
// with missing or garbage files, therefore expects kImportDone.
ImportScan Scan(const std::filesystem::path& path) {
  ImportScan scan;
  platform::WorkerBlock block;
  EXPECT_EQ(ScanImportFile(path, block, scan), kImportDone);
  return scan;
}

TEST(ImportDetect, HeadersFirstThenTheExtensionInLowerCase) {
  const std::string v2 = DatabaseHeader();
  std::string v2Damaged = v2;
  // Changing byte 31 must make the header unrecognised, so at least the first 32 bytes are
  // compared. The 31-byte case below shows a header cut short is not accepted either.
  v2Damaged[31] = 'X';
  const std::string v1 = V1Header();
  struct Case {
    const char* what;
    std::string header;
    const char* name;
    ImportType type;
  } cases[] = {
      {"2.x header", v2, "any.dat", ImportType::Database2},
      {"2.x header wins over the extension", v2, "discs.ini", ImportType::Database2},
      {"2.x header differing in byte 31", v2Damaged, "x.dbd", ImportType::None},
      {"1.0 header", v1, "KVCDPLAY.DAT", ImportType::Database1},
      {"INI in upper case", "anything at all", "discs.INI", ImportType::CdPlayerIni},
      {"dpc", "", "Collection.Dpc", ImportType::DiscPlay},
      {"last dot decides", "", "a.ini.bak", ImportType::None},
      {"no extension", "", "ini", ImportType::None},
      {"short 2.x header", v2.substr(0, 31), "x.dbd", ImportType::None},
  };
  // Each case passes the file's opening bytes and its name. The streamed text names the failing
  // case.
  for (const Case& c : cases) EXPECT_EQ(DetectImportType(c.header, c.name), c.type) << c.what;
}

TEST(ImportIni, SectionExampleAndTrackLines) {
  // As CD Player writes it: CR LF, 8-bit characters in the single-byte code page.
  const std::string ini =
      "[3A0B5C12]\r\nEntryType=1\r\nartist=Caf\xE9 Band\r\ntitle=Disc\r\nnumtracks=2\r\n0=First\r\n1=Second\r\n"
      "order=0 1 \r\n\r\n";
  const auto discs = ReadIni(ini);
  ASSERT_EQ(discs.size(), 1u);
  // The section name is read as hexadecimal and becomes the internal id.
  EXPECT_EQ(discs[0].internalId, 0x3A0B5C12);
  // The INI carries no CDDB id, so it stays 0.
  EXPECT_EQ(discs[0].cddbId, 0);
  // The 0xE9 byte comes through unchanged, with no conversion of the code page.
  EXPECT_EQ(discs[0].artist, "Caf\xE9 Band");
  EXPECT_EQ(discs[0].title, "Disc");
  EXPECT_EQ(discs[0].tracks, (std::vector<std::string>{"First", "Second"}));
}

// Each case lists one inner vector per disc produced, holding its track titles. A track that got
// no line has an empty title, so {{""}} is one disc of one untitled track.
TEST(ImportIni, SectionRules) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> tracksOfDiscs;
  } cases[] = {
      {"track line before numtracks is ignored", "[10]\n0=Early\nnumtracks=1\n", {{""}}},
      {"numtracks=0 is not a disc", "[10]\nartist=A\nnumtracks=0\n0=X\n", {}},
      {"id 0 is not a disc", "[0]\nnumtracks=2\n", {}},
      {"no ] gives id 0", "[12\nnumtracks=2\n", {}},
      {"lines before the first section are ignored", "numtracks=3\n[20]\nnumtracks=1\n", {{""}}},
      {"numtracks adds tracks each time", "[20]\nnumtracks=1\nnumtracks=2\n2=Third\n", {{"", "", "Third"}}},
      {"track index past the count is ignored", "[20]\nnumtracks=1\n1=Out\n", {{""}}},
      {"keys without regard to case", "[20]\nNUMTRACKS=1\n0=T\n", {{"T"}}},
      {"value split at the first =", "[20]\nnumtracks=1\n0=a=b\n", {{"a=b"}}},
      {"two sections", "[1]\nnumtracks=1\n0=A\n[2]\nnumtracks=1\n0=B", {{"A"}, {"B"}}},
      {"a line of 512 characters is ignored", "[20]\nnumtracks=1\n0=" + std::string(510, 'x') + "\n", {{""}}},
      {"a line of 511 characters is read", "[20]\nnumtracks=1\n0=" + std::string(509, 'x') + "\n",
       {{std::string(509, 'x')}}},
      {"more tracks than a disc holds is damage", "[20]\nnumtracks=100\n[21]\nnumtracks=1\n", {{""}}},
      {"hostile count", "[20]\nnumtracks=2147483647\n", {}},
      // A count outside 1 to 99 makes no disc, whichever side it falls on; the last value decides.
      {"numtracks=-1 is not a disc", "[10]\ntitle=T\nnumtracks=-1\n0=X\n", {}},
      {"numtracks=1 then 0 is not a disc", "[11]\nnumtracks=1\n0=X\nnumtracks=0\n[12]\nnumtracks=1\n", {{""}}},
      {"numtracks=0 then 1 is a disc", "[13]\nnumtracks=0\nnumtracks=1\n", {{""}}},
  };
  // Only the track lists are compared, so one table covers both which sections become discs and
  // what their tracks hold. With "0=" in front, 510 'x' make a 512-character line and 509 make
  // 511.
  for (const Case& c : cases) {
    const auto discs = ReadIni(c.text);
    std::vector<std::vector<std::string>> got;
    for (const auto& d : discs) got.push_back(d.tracks);
    EXPECT_EQ(got, c.tracksOfDiscs) << c.what;
  }
}

// The id in angle brackets is the CDDB id. The "in" key is read as hexadecimal: 0001e240 is
// 123456. Spaces around the id line, keys and values are dropped, and block names and keys match
// in either case ("[tracks]", "tm[1]"). TX counts as the disc's notes only under [Comments], not
// [Events]. TT[3] falls past CT=2 and is ignored.
TEST(ImportDpc, BlocksAndTrackKeys) {
  const std::string dpc =
      "  <3A0B5C12>  \r\n"
      "[Album]\r\n"
      " in = 0001e240 \r\n"
      "AR=Some Artist\r\n"
      "TL=Some Title\r\n"
      "CO=(c) 1999\r\n"
      "CA=rock\r\n"
      "YR=1999\r\n"
      "LN=600\r\n"
      "[Comments]\r\n"
      "TX=Liner notes\r\n"
      "[Events]\r\n"
      "TX=not a comment\r\n"
      "[tracks]\r\n"
      "CT=2\r\n"
      "TT[1]=One\r\n"
      "tm[1]=First notes\r\n"
      "TL[1]=13500\r\n"
      "TO[1]=150\r\n"
      "TT[2]=Two\r\n"
      "TL[2]=4576\r\n"
      "TO[2]=13650\r\n"
      "TT[3]=No such track\r\n";
  MemorySource source(dpc);
  int count = 0;
  ReadDpcDiscs(source, [&](CDisqueObject& d) {
    ++count;
    EXPECT_EQ(d.CddbId, 0x3A0B5C12);
    EXPECT_EQ(d.InternalId, 123456);
    EXPECT_EQ(d.Artist, "Some Artist");
    EXPECT_EQ(d.Title, "Some Title");
    EXPECT_EQ(d.Copyright, "(c) 1999");
    EXPECT_EQ(d.Category, "rock");
    EXPECT_EQ(d.Year, "1999");
    // LN is taken as the disc length as it stands.
    EXPECT_EQ(d.DiscLength, 600);
    EXPECT_EQ(d.ExtendedData, "Liner notes");
    EXPECT_EQ(d.TrackCount(), 2);
    // Stops before Tracks[1] is indexed when the count is wrong, so a failure is reported instead
    // of reading out of range.
    if (d.TrackCount() != 2) return true;
    EXPECT_EQ(d.Tracks[0].Title, "One");
    EXPECT_EQ(d.Tracks[0].ExtendedData, "First notes");
    // TL[1]=13500 frames at 75 per second is 180 seconds, that is 3:00.
    EXPECT_EQ(d.Tracks[0].LengthSeconds, 180);
    EXPECT_EQ(d.Tracks[0].LengthMin, 3);
    // TO[1]=150 frames is 2 seconds, so track one starts at 0:02.
    EXPECT_EQ(d.Tracks[0].StartSec, 2);
    // 4576 frames = 1:01.01; start 13650 = 3:02.00.
    EXPECT_EQ(d.Tracks[1].LengthMin, 1);
    EXPECT_EQ(d.Tracks[1].LengthSec, 1);
    EXPECT_EQ(d.Tracks[1].LengthFrame, 1);
    EXPECT_EQ(d.Tracks[1].LengthSeconds, 61);
    EXPECT_EQ(d.Tracks[1].StartMin, 3);
    EXPECT_EQ(d.Tracks[1].StartSec, 2);
    EXPECT_EQ(d.Tracks[1].StartFrame, 0);
    return true;
  });
  EXPECT_EQ(count, 1);
}

// Each case lists the CDDB ids of the discs produced, in file order. A disc needs a non-zero id
// and a track count in range given inside [Tracks]. The "too many tracks" case gives no disc
// although 60 and 40 are each between 1 and 99 on their own.
TEST(ImportDpc, WhatCountsAsADisc) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::int32_t> ids;
  } cases[] = {
      {"no track count", "<11>\n[Album]\nTL=x\n", {}},
      {"id 0", "<0>\n[Tracks]\nCT=1\n", {}},
      {"no > gives id 0", "<11\n[Tracks]\nCT=1\n", {}},
      {"id cut to 8 characters", "<123456789>\n[Tracks]\nCT=1\n", {0x12345678}},
      {"two discs", "<11>\n[Tracks]\nCT=1\n<22>\n[Tracks]\nCT=3\n", {0x11, 0x22}},
      {"keys outside a known block are ignored", "<11>\n[Other]\nCT=1\n", {}},
      {"a new disc starts outside any block", "<11>\n[Tracks]\nCT=1\n<22>\nCT=1\n", {0x11}},
      {"too many tracks", "<11>\n[Tracks]\nCT=60\nCT=40\n", {}},
      // A count outside 1 to 99 makes no disc, whichever side it falls on; the last value decides.
      {"CT=-1 is not a disc", "<11>\n[Tracks]\nCT=-1\n", {}},
      {"CT=1 then 0 is not a disc", "<11>\n[Tracks]\nCT=1\nCT=0\n<22>\n[Tracks]\nCT=1\n", {0x22}},
      {"CT=0 then 2 is a disc", "<11>\n[Tracks]\nCT=0\nCT=2\n", {0x11}},
  };
  for (const Case& c : cases) {
    MemorySource source(c.text);
    std::vector<std::int32_t> ids;
    // For .dpc the CDDB id comes from the angle-bracket line, so it identifies each disc found.
    ReadDpcDiscs(source, [&](CDisqueObject& d) {
      ids.push_back(d.CddbId);
      return true;
    });
    EXPECT_EQ(ids, c.ids) << c.what;
  }
}

// Builds one 1.0 record with EncodeV1Record from a title, an artist, (length in seconds, title)
// pairs and an internal id. The CDDB id stays at its default.
std::string V1Record(const std::string& title, const std::string& artist, std::vector<std::pair<int, std::string>> tracks,
                     std::int32_t internalId) {
  CDisqueObject d;
  d.Title = title;
  d.Artist = artist;
  d.InternalId = internalId;
  for (auto& [len, t] : tracks) {
    CTrackObject track;
    track.LengthSeconds = len;
    track.Title = t;
    d.Tracks.push_back(track);
  }
  return EncodeV1Record(d);
}

// Tracks are 85 bytes because each is a 4-byte length followed by an 81-byte title. So this record
// is 81·2 + 4 + 85·2 + 4 = 340 bytes.
TEST(ImportV1, RecordLayout) {
  // Built by hand: 81-byte texts, count, 85-byte tracks, id.
  std::string bytes;
  auto text = [&](const std::string& s) {
    // Texts are padded with zero bytes to their fixed 81-byte width.
    std::string f(81, '\0');
    f.replace(0, s.size(), s);
    bytes += f;
  };
  auto int32 = [&](std::uint32_t v) {
    // Writes the low byte first, so the integers are little-endian.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  text("Title");
  text("Artist");
  int32(2);
  int32(200);
  text("One");
  int32(100);
  text("Two");
  int32(0x00037B62);
  // The hand-built bytes must equal the encoder's output, tying EncodeV1Record to the layout
  // written out above.
  EXPECT_EQ(bytes, V1Record("Title", "Artist", {{200, "One"}, {100, "Two"}}, 0x37B62));
  MemorySource source(bytes);
  CDisqueObject d;
  std::int32_t last = 0;
  ASSERT_TRUE(ReadV1Record(source, d, &last));
  // Nothing is left in the source, so the reader consumed exactly one 340-byte record.
  EXPECT_EQ(source.Remaining(), 0u);
  EXPECT_EQ(d.Title, "Title");
  EXPECT_EQ(d.Artist, "Artist");
  EXPECT_EQ(d.InternalId, 0x37B62);
  // The disc length is the sum of the track lengths: 200 + 100 = 300.
  EXPECT_EQ(d.DiscLength, 300);
  // The optional output receives the last track's length, 100.
  EXPECT_EQ(last, 100);
  ASSERT_EQ(d.TrackCount(), 2);
  EXPECT_EQ(d.Tracks[1].Title, "Two");
  EXPECT_EQ(d.Tracks[1].LengthSeconds, 100);
  // A 1.0 record has no CDDB id, so it reads as 0.
  EXPECT_EQ(d.CddbId, 0);
}

// Four inputs must each be rejected: the record one byte short, the record cut at byte 100 inside
// the artist text, a huge track count and a negative one.
TEST(ImportV1, DamagedRecordsFailWithoutAllocating) {
  const std::string good = V1Record("T", "A", {{10, "x"}}, 5);
  std::string hugeCount = good;
  // Bytes 162 to 165 hold the track count, right after the two 81-byte texts. FF FF FF 7F
  // little-endian is 2147483647.
  hugeCount[162] = '\xFF';
  hugeCount[163] = '\xFF';
  hugeCount[164] = '\xFF';
  hugeCount[165] = '\x7F';
  std::string negativeCount = good;
  // Setting the top byte to 0x80 turns the count of 1 into 0x80000001, a negative number.
  negativeCount[165] = '\x80';
  for (const std::string& bad : {good.substr(0, good.size() - 1), good.substr(0, 100), hugeCount, negativeCount}) {
    MemorySource source(bad);
    CDisqueObject d;
    // Uses the two-argument form of ReadV1Record, without the last-length output.
    EXPECT_FALSE(ReadV1Record(source, d));
  }
}

// Only "Kept" and "Also" enter the list. The records without an id, without a title or without an
// artist are left out, while a record with no tracks still enters. The last record, cut to 90
// bytes, marks the scan damaged, but the entries read before it stay.
TEST(ImportScanFile, V1RecordsEnterWithIdTitleAndArtist) {
  test::ScratchDir dir;
  const std::string file = V1Header() + V1Record("Kept", "A", {{10, "x"}, {20, "y"}}, 7) +
                           V1Record("No id", "A", {{10, "x"}}, 0) + V1Record("", "A", {{10, "x"}}, 8) +
                           V1Record("No artist", "", {{10, "x"}}, 9) + V1Record("Also", "B", {}, 10) +
                           V1Record("Cut", "C", {{1, "z"}}, 11).substr(0, 90);
  test::WriteFile(dir / "old.dat", file);
  const ImportScan scan = Scan(dir / "old.dat");
  EXPECT_EQ(scan.type, ImportType::Database1);
  EXPECT_TRUE(scan.damaged);
  ASSERT_EQ(scan.entries.size(), 2u);
  const CIndexObject& e = scan.entries[0].disc;
  EXPECT_EQ(e.Title, "Kept");
  EXPECT_EQ(e.InternalId, 7);
  // The first record follows straight after the header, at byte 256, so positions are byte offsets
  // in the file.
  EXPECT_EQ(e.RecordPos, 256);
  EXPECT_EQ(e.TrackCount, 2);
  EXPECT_EQ(e.DiscLength, 20);  // the last track's length, as the list shows it
  EXPECT_EQ(scan.entries[1].disc.Title, "Also");
}

// "Dead", with both ids 0, and the untitled record are left out. "New A" repeats CDDB id 1, so it
// replaces "Old A": the list holds B and then New A, in the order of their last occurrence.
TEST(ImportScanFile, DatabaseRecordsNeedAnIdTitleAndArtistAndTheLastOccurrenceWins) {
  test::ScratchDir dir;
  auto record = [](std::int32_t cddb, std::int32_t internal, const char* title, const char* artist) {
    CDisqueObject d;
    d.CddbId = cddb;
    d.InternalId = internal;
    d.Title = title;
    d.Artist = artist;
    d.Category = "jazz";
    return EncodeDiscRecord(d);
  };
  const std::string a = record(1, 0, "Old A", "X"), b = record(0, 2, "B", "X"), dead = record(0, 0, "Dead", "X"),
                    untitled = record(3, 0, "", "X"), newA = record(1, 0, "New A", "X");
  test::WriteFile(dir / "export.dbd", DatabaseHeader() + a + b + dead + untitled + newA);
  const ImportScan scan = Scan(dir / "export.dbd");
  EXPECT_EQ(scan.type, ImportType::Database2);
  EXPECT_FALSE(scan.damaged);
  ASSERT_EQ(scan.entries.size(), 2u);
  EXPECT_EQ(scan.entries[0].disc.Title, "B");
  // B's position is its byte offset: the 256-byte header plus the size of record a before it.
  EXPECT_EQ(scan.entries[0].disc.RecordPos, static_cast<std::int32_t>(256 + a.size()));
  // Database entries carry the category, unlike the text sources below.
  EXPECT_EQ(scan.entries[0].disc.Category, "jazz");
  EXPECT_EQ(scan.entries[1].disc.Title, "New A");
}

// The list keeps the texts of every disc it keeps, those before the first one left out too.
TEST(ImportScanFile, DiscsBeforeTheFirstSupersededOneKeepTheirTexts) {
  test::ScratchDir dir;
  auto record = [](std::int32_t cddb, const std::string& title) {
    CDisqueObject d;
    d.CddbId = cddb;
    d.Title = title;
    d.Artist = "An artist whose name does not fit in a short string";
    d.Category = "jazz";
    return EncodeDiscRecord(d);
  };
  // "Old" is superseded by "New", so the entry after it moves up in the list. The long title and
  // artist check that texts of moved and unmoved entries alike come through whole.
  test::WriteFile(dir / "export.dbd", DatabaseHeader() + record(1, "First") + record(2, "Old") +
                                          record(3, "A title longer than a short string holds") + record(2, "New"));
  const ImportScan scan = Scan(dir / "export.dbd");
  ASSERT_EQ(scan.entries.size(), 3u);
  const char* titles[] = {"First", "A title longer than a short string holds", "New"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(scan.entries[i].disc.Title, titles[i]);
    EXPECT_EQ(scan.entries[i].disc.Artist, "An artist whose name does not fit in a short string");
    EXPECT_EQ(scan.entries[i].disc.Category, "jazz");
  }
}

// None of these yields entries, and Scan still expects kImportDone for each, the missing file
// included. INI text in a .txt file is not detected, since without a known header only the
// extension decides.
TEST(ImportScanFile, NothingImportable) {
  test::ScratchDir dir;
  test::WriteFile(dir / "notes.txt", "[3A0B5C12]\nnumtracks=2\n");
  test::WriteFile(dir / "empty.ini", "");
  test::WriteFile(dir / "header-only.dbd", DatabaseHeader());
  test::WriteFile(dir / "garbage.dbd", DatabaseHeader() + std::string(40, '\xFF'));
  for (const char* name : {"notes.txt", "empty.ini", "header-only.dbd", "garbage.dbd", "missing.ini"})
    EXPECT_TRUE(Scan(dir / name).entries.empty()) << name;
  EXPECT_EQ(Scan(dir / "notes.txt").type, ImportType::None);
}

// Text sources give no record position or disc length, so both read 0. The track count comes from
// numtracks.
TEST(ImportScanFile, TextSourcesListDiscsWithoutPositionOrCategory) {
  test::ScratchDir dir;
  test::WriteFile(dir / "cdplayer.ini", "[1A]\nartist=A\ntitle=T\nnumtracks=3\n[1B]\nnumtracks=1\n");
  const ImportScan scan = Scan(dir / "cdplayer.ini");
  EXPECT_EQ(scan.type, ImportType::CdPlayerIni);
  ASSERT_EQ(scan.entries.size(), 2u);
  EXPECT_EQ(scan.entries[0].disc.InternalId, 0x1A);
  EXPECT_EQ(scan.entries[0].disc.TrackCount, 3);
  EXPECT_EQ(scan.entries[0].disc.RecordPos, 0);
  EXPECT_EQ(scan.entries[0].disc.DiscLength, 0);
  // Ordinals count from 0 in file order, so the second disc is 1.
  EXPECT_EQ(scan.entries[1].ordinal, 1u);
}

// Sections whose name gives id 0 are not discs, so they are neither imported nor counted as
// skipped. A section with an id but a missing or out-of-range count is counted. The notice agrees
// in number ("1 section ... was", "4 sections ... were"), names the key of the file's format, and
// says "discs" for DiscPlay. It is empty when nothing was skipped.
TEST(ImportScanFile, SectionsWithABadTrackCountAreSkippedAndCounted) {
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    std::vector<std::int32_t> ids;  // internal ids (.ini) or CDDB ids (.dpc) imported
    std::size_t skipped;
    std::string notice;
  };
  const Case cases[] = {
      {"negative, too many and none", "cdplayer.ini",
       "[A1]\nnumtracks=-5\n[A2]\nnumtracks=150\n[A3]\ntitle=no count\n[A4]\nnumtracks=2\n[A5]\nnumtracks=0\n", {0xA4},
       4, "4 sections of the file were skipped: their track count (numtracks) is missing or not between 1 and 99."},
      {"the bounds themselves", "cdplayer.ini", "[B1]\nnumtracks=1\n[B2]\nnumtracks=99\n[B3]\nnumtracks=100\n",
       {0xB1, 0xB2}, 1, "1 section of the file was skipped: its track count (numtracks) is missing or not between 1 and 99."},
      {"sections without an id are not discs to skip", "cdplayer.ini", "[0]\nnumtracks=-1\n[Settings]\nx=1\n[C1]\nnumtracks=3\n",
       {0xC1}, 0, ""},
      {"DiscPlay blocks follow the same rule", "discs.dpc",
       "<11>\n[Tracks]\nCT=-5\n<22>\n[Tracks]\nCT=150\n<33>\n[Tracks]\nCT=4\n", {0x33}, 2,
       "2 discs of the file were skipped: their track count (CT) is missing or not between 1 and 99."},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    test::WriteFile(dir / c.file, c.text);
    const ImportScan scan = Scan(dir / c.file);
    std::vector<std::int32_t> ids;
    // DiscPlay discs are identified by CDDB id and INI discs by internal id, matching each case's
    // list.
    for (const auto& e : scan.entries) ids.push_back(scan.type == ImportType::DiscPlay ? e.disc.CddbId : e.disc.InternalId);
    EXPECT_EQ(ids, c.ids) << c.what;
    EXPECT_EQ(scan.skippedForTrackCount, c.skipped) << c.what;
    EXPECT_EQ(ImportSkippedNotice(scan), c.notice) << c.what;
  }
}

TEST(ImportScanFile, FileDateForTheOptions) {
  test::ScratchDir dir;
  const auto file = dir / "cdplayer.ini";
  // The file is written empty only so that it exists and can be stamped with a time.
  test::WriteFile(file, "");
  // 14 March 2001, 15:04:06 local time.
  std::tm local{};
  // tm_year counts years from 1900 and tm_mon months from 0, so 101 and 2 mean 2001 and March.
  local.tm_year = 101;
  local.tm_mon = 2;
  local.tm_mday = 14;
  local.tm_hour = 15;
  local.tm_min = 4;
  local.tm_sec = 6;
  // -1 leaves mktime to decide whether daylight saving applies on that date.
  local.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::from_sys(when));
  // The text is month/day/year with a 12-hour time: 15:04:06 shows as 03:04:06 PM.
  EXPECT_EQ(ImportFileDateText(file), "03/14/2001 - 03:04:06 PM");
  // A file that does not exist gives an empty text rather than an error.
  EXPECT_EQ(ImportFileDateText(dir / "missing.ini"), "");
}

TEST(ImportScanFile, CancelGivesAnEmptyList) {
  test::ScratchDir dir;
  test::WriteFile(dir / "cdplayer.ini", "[1A]\nnumtracks=3\n");
  ImportScan scan;
  platform::WorkerBlock block;
  // Cancel is set before the scan starts, so it returns kImportCancelled with no entries, though
  // the file holds a valid disc.
  block.cancel = true;
  EXPECT_EQ(ScanImportFile(dir / "cdplayer.ini", block, scan), kImportCancelled);
  EXPECT_TRUE(scan.entries.empty());
}

}  // namespace
}  // namespace kv::db
