// Byte fixtures of the archive encoding and the disc record.

#include <gtest/gtest.h>

#include <string>

#include "player/database/archive.h"
#include "player/database/database_file.h"
#include "player/database/disque_object.h"
#include "player/database/index_object.h"
#include "player/database/list_file.h"

namespace kv::db {
namespace {

// Turns byte values into a string, one char each, so fixtures can join raw bytes and text by
// concatenation.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

// The full tag before the first track of a record: two 0xFF bytes, the two-byte schema (replaced
// at offset 2 in WrongClassOrSchemaIsRejected), the two-byte name length 12, then the name.
const std::string kTrackClassTag = Bytes({0xFF, 0xFF, 0x02, 0x00, 0x0C, 0x00}) + "CTrackObject";

// Decodes one disc record through a fresh archive reader and returns what Load reports.
bool Decode(const std::string& bytes, CDisqueObject& disc) {
  MemorySource source(bytes);
  ArchiveReader ar(source);
  return disc.Load(ar);
}

TEST(ArchiveArrays, DamagedCountDoesNotDecideTheAllocation) {
  // A count of a million elements is allowed by the 2 MB behind it (2 bytes at least each), but
  // the first element is a null reference: the decoding fails without having made room for a
  // million tracks (about 100 bytes each in memory).
  const std::uint32_t claimed = 1000000;
  // FF FF, then 40 42 0F 00, which is 1000000 little-endian, then 2000000 zero bytes whose first
  // two form the null reference.
  const std::string bytes = Bytes({0xFF, 0xFF}) + Bytes({0x40, 0x42, 0x0F, 0x00}) + Zeros(2 * claimed);
  {
    MemorySource source(bytes);
    ArchiveReader ar(source);
    std::vector<CTrackObject> tracks;
    EXPECT_FALSE(ReadObjectArray(ar, tracks));
    // Capacity under 1000 shows the vector grew only with what was decoded, not from the claimed
    // count.
    EXPECT_LT(tracks.capacity(), 1000u);
  }
  {
    // The same for a text list: the first text claims more bytes than there are.
    const std::string texts = Bytes({0xFF, 0xFF}) + Bytes({0x40, 0x42, 0x0F, 0x00}) +
                              Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + Zeros(claimed);
    MemorySource source(texts);
    ArchiveReader ar(source);
    std::vector<std::string> out;
    EXPECT_FALSE(ReadTextArray(ar, out));
    EXPECT_LT(out.capacity(), 1000u);
  }
}

// The 97 bytes are 3 for the title and its one-byte length, 42 zero bytes for the other disc
// fields at their defaults, 2 for the track count, 18 for the class tag, 30 for the track and 2
// for the empty play list's count.
TEST(DiscRecordBytes, WorkedExampleIs97Bytes) {
  CDisqueObject disc;
  disc.Title = "AB";
  disc.Tracks.resize(1);
  const std::string expected = Bytes({0x02, 'A', 'B'}) + Zeros(5) + Zeros(28) + Zeros(1) + Zeros(8) +
                               Bytes({0x01, 0x00}) + kTrackClassTag + Zeros(4) + Zeros(2) + Zeros(24) + Zeros(2);
  const std::string bytes = EncodeDiscRecord(disc);
  EXPECT_EQ(bytes.size(), 97u);
  EXPECT_EQ(bytes, expected);

  // Decoding into an object already holding a title and five tracks shows Load replaces both
  // rather than appending.
  CDisqueObject back;
  back.Title = "old";
  back.Tracks.resize(5);
  ASSERT_TRUE(Decode(bytes, back));
  EXPECT_EQ(back.Title, "AB");
  EXPECT_EQ(back.Tracks.size(), 1u);
  EXPECT_TRUE(back.PlayList.empty());
}

// Each row gives the prefix for a text of that length: one byte up to 254, FF plus two bytes up to
// 65533, and FF FF FF plus four bytes beyond that. For example, 70000 is 0x11170, written as 70 11
// 01 00.
TEST(DiscRecordBytes, TextLengthPrefixes) {
  struct Case {
    std::size_t length;
    std::string prefix;
  } cases[] = {
      {0, Bytes({0x00})},
      {254, Bytes({0xFE})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {65533, Bytes({0xFF, 0xFD, 0xFF})},
      {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    StringSink sink;
    ArchiveWriter ar(sink);
    const std::string text(c.length, 'x');
    ar.WriteText(text);
    ASSERT_TRUE(ar.Ok());
    EXPECT_EQ(sink.bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(sink.bytes.size(), c.prefix.size() + c.length) << c.length;

    MemorySource source(sink.bytes);
    ArchiveReader reader(source);
    std::string back;
    ASSERT_TRUE(reader.ReadText(back)) << c.length;
    EXPECT_EQ(back, text);
    // Nothing left over shows the reader took exactly the prefix plus the text.
    EXPECT_EQ(source.Remaining(), 0u);
  }
}

// After the FF FE FF marker the length counts 16-bit little-endian characters, and the text is
// converted to the single-byte code page, where a character it lacks becomes '?'.
TEST(DiscRecordBytes, Utf16MarkerConvertsToTheCodePage) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      // FF FE FF marker, then 3 characters: 'A', e-acute, a CJK character that does not fit.
      {Bytes({0xFF, 0xFE, 0xFF, 0x03, 'A', 0x00, 0xE9, 0x00, 0x2D, 0x4E}), "A\xE9?"},
      // The marker followed by the 3-byte length form.
      {Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 'Z', 0x00}), "Z"},
      // The euro sign is 0x80 in the code page.
      {Bytes({0xFF, 0xFE, 0xFF, 0x01, 0xAC, 0x20}), "\x80"},
  };
  for (const Case& c : cases) {
    MemorySource source(c.bytes);
    ArchiveReader reader(source);
    std::string out;
    ASSERT_TRUE(reader.ReadText(out));
    EXPECT_EQ(out, c.text);
  }
}

// With an empty title the fixed part is 43 bytes, so the track count sits at 43, the class tag at
// 45 and the first track's fields at 63. Each empty track's fields are 30 bytes, and later tracks
// carry the two-byte tag 01 80 instead of the full class tag.
TEST(DiscRecordBytes, TrackTagsWithinOneRecordAndAcrossRecords) {
  CDisqueObject one;
  one.Tracks.resize(1);
  const std::string oneBytes = EncodeDiscRecord(one);
  EXPECT_EQ(oneBytes.substr(43, 2), Bytes({0x01, 0x00}));
  EXPECT_EQ(oneBytes.substr(45, 18), kTrackClassTag);

  CDisqueObject three;
  three.Tracks.resize(3);
  three.Tracks[2].Title = "c";
  const std::string bytes = EncodeDiscRecord(three);
  const std::size_t trackBytes = 4 + 2 + 24;
  ASSERT_EQ(bytes.substr(43, 2), Bytes({0x03, 0x00}));
  EXPECT_EQ(bytes.substr(45, 18), kTrackClassTag);
  EXPECT_EQ(bytes.substr(63 + trackBytes, 2), Bytes({0x01, 0x80}));
  // The third track's tag follows two 30-byte tracks plus the second track's 2-byte tag.
  EXPECT_EQ(bytes.substr(63 + 2 * trackBytes + 2, 2), Bytes({0x01, 0x80}));

  // Each record is its own stream: two records back to back both start with the full class tag,
  // and both decode from one source.
  const std::string two = bytes + bytes;
  EXPECT_EQ(two.substr(bytes.size() + 45, 18), kTrackClassTag);
  // A new ArchiveReader is made for each record over the shared source; Remaining then shows both
  // records were consumed exactly.
  MemorySource source(two);
  for (int i = 0; i < 2; ++i) {
    ArchiveReader ar(source);
    CDisqueObject back;
    ASSERT_TRUE(back.Load(ar)) << i;
    EXPECT_EQ(back.Tracks.size(), 3u);
    EXPECT_EQ(back.Tracks[2].Title, "c");
  }
  EXPECT_EQ(source.Remaining(), 0u);
}

TEST(DiscRecordBytes, WrongClassOrSchemaIsRejected) {
  CDisqueObject disc;
  disc.Tracks.resize(1);
  const std::string good = EncodeDiscRecord(disc);
  // The schema follows the two 0xFF bytes of the tag, and the name follows the two length bytes
  // after that.
  const std::size_t schemaAt = 45 + 2;
  const std::size_t nameAt = 45 + 6;
  struct Case {
    const char* what;
    std::size_t at;
    std::string replacement;
  } cases[] = {
      {"CTrackObject with schema 3", schemaAt, Bytes({0x03, 0x00})},
      {"CIndexObject where a track is expected", nameAt, "CIndexObject"},
      {"unknown class", nameAt, "CTrackObjecX"},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    // Every replacement has the same length as what it covers, so only the named field changes and
    // all offsets stay put.
    bad.replace(c.at, c.replacement.size(), c.replacement);
    CDisqueObject back;
    EXPECT_FALSE(Decode(bad, back)) << c.what;
  }
}

// Texts, counts and references that point past the data, or to objects and classes not yet read,
// must each make Load fail.
TEST(DiscRecordBytes, MalformedReferencesAndLengthsFailWithoutAllocating) {
  // The 43 bytes before the track count in a record whose fields are all empty; each case appends
  // a count and what follows it.
  const std::string head = Zeros(6) + Zeros(28) + Zeros(1) + Zeros(8);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"text longer than the data", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + "abc"},
      {"wide text longer than the data", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}) + "ab"},
      {"track count larger than the data", head + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"repeat reference to nothing", head + Bytes({0x01, 0x00, 0x05, 0x00})},
      {"class reference before any class", head + Bytes({0x01, 0x00, 0x01, 0x80})},
      {"big tag to an unknown class", head + Bytes({0x01, 0x00, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80})},
      {"null track", head + Bytes({0x01, 0x00, 0x00, 0x00})},
      {"play list count larger than the data", head + Bytes({0x00, 0x00, 0x05, 0x00, 1, 0, 0, 0})},
      {"record cut in the middle", head.substr(0, 20)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    CDisqueObject back;
    EXPECT_FALSE(Decode(c.bytes, back)) << c.what;
  }
}

// Object index 1 belongs to the class and 2 to the first track, so 02 00 repeats that track. FF 7F
// introduces the four-byte tag 01 00 00 80, naming class 1 again, and the final 00 00 is an empty
// play list.
TEST(DiscRecordBytes, RepeatReferenceAndBigTagsAreRead) {
  // Track 1 new (object index 2), track 2 a repeat of object 2, track 3 via the 4-byte class tag.
  CTrackObject t;
  t.Title = "t";
  // The track's fields are encoded on their own so the same bytes can follow both tags.
  StringSink fields;
  {
    ArchiveWriter w(fields);
    t.Store(w);
  }
  const std::string head = Zeros(6) + Zeros(28) + Zeros(1) + Zeros(8);
  const std::string bytes = head + Bytes({0x03, 0x00}) + kTrackClassTag + fields.bytes + Bytes({0x02, 0x00}) +
                            Bytes({0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80}) + fields.bytes + Bytes({0x00, 0x00});
  CDisqueObject back;
  ASSERT_TRUE(Decode(bytes, back));
  ASSERT_EQ(back.Tracks.size(), 3u);
  for (const CTrackObject& track : back.Tracks) EXPECT_EQ(track.Title, "t");
}

// Fills every field, including a negative id and a 300-character text that needs the escaped
// length, and requires the decoded record to re-encode to identical bytes.
TEST(DiscRecordBytes, AllFieldsRoundTrip) {
  CDisqueObject disc;
  disc.Title = "Title";
  disc.Artist = "Artist";
  disc.Copyright = "(c)";
  disc.Category = "rock";
  disc.Year = "1999";
  disc.ExtendedData = std::string(300, 'e');
  disc.Revision = 3;
  disc.DiscLength = 360;
  disc.InternalId = -5;
  disc.CddbId = 0x0C016602;
  disc.LeadOutMin = 6;
  disc.LeadOutSec = 0;
  disc.LeadOutFrame = 27000;
  disc.CddbServer = "freedb.org";
  disc.CddbDate = 0x2B21;
  disc.CddbTime = 0x6000;
  disc.Tracks.resize(2);
  disc.Tracks[1].Title = "two";
  disc.Tracks[1].ExtendedData = "x";
  disc.Tracks[1].StartMin = 3;
  disc.Tracks[1].StartSec = 10;
  disc.Tracks[1].LengthFrame = 74;
  disc.Tracks[1].LengthSeconds = 169;
  disc.PlayList = {1, 0, 1};
  CDisqueObject back;
  ASSERT_TRUE(Decode(EncodeDiscRecord(disc), back));
  EXPECT_EQ(EncodeDiscRecord(back), EncodeDiscRecord(disc));
  EXPECT_EQ(back.InternalId, -5);
  EXPECT_EQ(back.PlayList, disc.PlayList);
}

TEST(IndexAndListBytes, IndexArrayAndSiteList) {
  std::vector<CIndexObject> entries = {CIndexObject(1, 2, 256, "T", "A", "rock", 9, 300),
                                       CIndexObject(3, 4, 512, "", "", "", 1, 2)};
  const std::string bytes = EncodeObjectList(entries);
  EXPECT_EQ(bytes.substr(0, 2), Bytes({0x02, 0x00}));
  EXPECT_EQ(bytes.substr(2, 18), Bytes({0xFF, 0xFF, 0x03, 0x00, 0x0C, 0x00}) + "CIndexObject");
  // Fields: CddbId, InternalId, RecordPos, Title, Artist, Category, DiscLength, TrackCount.
  EXPECT_EQ(bytes.substr(20, 12), Bytes({1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0}));
  // The three texts with one-byte lengths, then the low byte of DiscLength, since 300 is 0x12C.
  EXPECT_EQ(bytes.substr(32, 10), Bytes({1, 'T', 1, 'A', 4, 'r', 'o', 'c', 'k'}) + Bytes({0x2C}));
  auto back = DecodeObjectList<CIndexObject>(bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].DiscLength, 300);
  EXPECT_EQ((*back)[0].TrackCount, 9);
  EXPECT_EQ((*back)[1].RecordPos, 512);

  std::vector<CSiteObject> sites(300, CSiteObject("h", 80, "N000.00", "W000.00", "d"));
  const std::string siteBytes = EncodeObjectList(sites);
  EXPECT_EQ(siteBytes.substr(0, 2), Bytes({0x2C, 0x01}));
  const std::size_t first = 2 + 6 + 11 + (2 + 4 + 8 + 8 + 2);
  // 300 sites give the count 2C 01. The second site's 01 80 tag follows the count, the 6-byte tag
  // header, the 11-letter class name and the first site's 24 bytes of fields.
  EXPECT_EQ(siteBytes.substr(first, 2), Bytes({0x01, 0x80}));
  auto sitesBack = DecodeObjectList<CSiteObject>(siteBytes);
  ASSERT_TRUE(sitesBack);
  EXPECT_EQ(sitesBack->size(), 300u);
  // Decoding sites as index entries fails because the class names differ.
  EXPECT_FALSE(DecodeObjectList<CIndexObject>(siteBytes)) << "sites are not index entries";

  const std::vector<std::string> categories = {"blues", "rock"};
  // A text list is a two-byte count followed by length-prefixed texts, with no class tag.
  EXPECT_EQ(EncodeTextList(categories), Bytes({0x02, 0x00, 5}) + "blues" + Bytes({4}) + "rock");
  EXPECT_EQ(DecodeTextList(EncodeTextList(categories)), categories);
}

TEST(IndexAndListBytes, ManyObjectsKeepTheShortClassTag) {
  // Object indices pass 7FFF; the class keeps index 1, so every later object is still tagged 01 80.
  std::vector<CSiteObject> sites(0x8000, CSiteObject());
  const std::string bytes = EncodeObjectList(sites);
  // 0x8000 objects give the count 00 80; each default site takes 8 bytes, so the last site's tag
  // is the 2 bytes just before its fields.
  EXPECT_EQ(bytes.substr(0, 2), Bytes({0x00, 0x80}));
  const std::size_t siteBytes = 1 + 4 + 1 + 1 + 1;
  EXPECT_EQ(bytes.substr(bytes.size() - siteBytes - 2, 2), Bytes({0x01, 0x80}));
  auto back = DecodeObjectList<CSiteObject>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 0x8000u);
}

}  // namespace
}  // namespace kv::db
