/*
 * Tests the xmcd reader and writer. XmcdGetField gathers one keyword's value from a list of lines,
 * joining repeated fragments and turning the backslash-n escape into CRLF. XmcdParse fills a
 * disc's artist, title, extended data, revision and per-track fields from such lines; it drops
 * control bytes and converts UTF-8 entries to single bytes only when every character fits.
 * XmcdWrite produces the whole entry in the quoted-printable form it is mailed in, while
 * XmcdWriteField, XmcdWrap and XmcdEscape, tested separately, cut long values into lines without
 * splitting an escape. The last test writes an entry, undoes the quoted-printable form and reads
 * it back.
 */
#include "player/cddb/xmcd.h"

#include <gtest/gtest.h>

#include "tests/cddb/cddb_test_util.h"

namespace kv::cddb {
namespace {

// Lines as the HTTP line splitter delivers them: without line ends, no empty lines.
std::vector<std::string> LinesOf(const std::string& text) {
  // CR bytes are dropped, a line ends at each LF, empty lines are skipped and a last line without
  // LF is still kept, so "a\r\n\r\nb" gives "a" and "b".
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

db::CDisqueObject& DiscWithTracks(db::CDisqueObject& disc, int n) {
  // Replaces any existing tracks with n default ones; XmcdParse fills only tracks that already
  // exist.
  disc.Tracks.assign(static_cast<std::size_t>(n), db::CTrackObject{});
  return disc;
}

TEST(XmcdGetFieldTest, JoinsFragmentsAndTurnsEscapesIntoLineBreaks) {
  struct Case {
    std::vector<std::string> lines;
    const char* keyword;
    const char* value;
  } cases[] = {
      {{"EXTD=A", "EXTD=B", "EXTD=C", "EXTD=D"}, "EXTD", "AB C D"},
      {{"TTITLE0=one\\ntwo"}, "TTITLE0", "one\r\ntwo"},
      {{"TTITLE0=a\\tb\\", "TTITLE0=n"}, "TTITLE0", "a\\tb\r\n"},  // joined first, then decoded
      {{"TTITLE1=x", "TTITLE10=y", "TTITLE1 =z"}, "TTITLE1", "x"},
      {{"dtitle=lower", "DTITLE=Upper"}, "DTITLE", "Upper"},
      {{"# DTITLE=comment"}, "DTITLE", ""},
      {{"DTITLE="}, "DTITLE", ""},
      {{}, "DTITLE", ""},
  };
  // Fragments of one keyword join, the first two directly and each later one after a space ("AB C
  // D"). Joining comes before decoding, so a backslash ending one fragment and "n" starting the
  // next still make CRLF, while backslash-t stays literal. The keyword must match exactly up to
  // "=", in capitals, so TTITLE10, "TTITLE1 " and lowercase lines are skipped. Comment lines,
  // empty values and an empty list give "".
  for (const auto& c : cases) EXPECT_EQ(XmcdGetField(c.lines, c.keyword), c.value) << c.keyword;
}

TEST(XmcdParseTest, SplitsDiscTitle) {
  struct Case {
    const char* line;
    const char* artist;
    const char* title;
  } cases[] = {
      {"DTITLE=Pink Floyd / The Dark Side of the Moon", "Pink Floyd", "The Dark Side of the Moon"},
      {"DTITLE=  lower artist  /\tlower tiTle  ", "Lower artist", "Lower tiTle"},
      {"DTITLE= No Slash Here ", " No Slash Here ", " No Slash Here "},
      {"DTITLE=AC/DC / Back in Black", "AC", "DC / Back in Black"},
      {"DTITLE=/", "", ""},
      {"DTITLE=\xe9t\xe9 / \xe9t\xe9", "\xe9t\xe9", "\xe9t\xe9"},  // only ASCII letters change case
  };
  // Artist and title split at the first slash, so "AC/DC / Back in Black" gives "AC" and "DC /
  // Back in Black". Both parts lose surrounding blanks and tabs and get an upper-case first ASCII
  // letter; without a slash both receive the whole value unchanged, blanks included.
  for (const auto& c : cases) {
    db::CDisqueObject disc;
    EXPECT_TRUE(XmcdParse(disc, {c.line}));
    EXPECT_EQ(disc.Artist, c.artist) << c.line;
    EXPECT_EQ(disc.Title, c.title) << c.line;
  }
}

TEST(XmcdParseTest, EmptyDiscFieldsKeepTheRecordButTrackFieldsAlwaysReplace) {
  db::CDisqueObject disc;
  DiscWithTracks(disc, 3);
  disc.Artist = "Old artist";
  disc.Title = "Old title";
  disc.ExtendedData = "Old notes";
  for (auto& t : disc.Tracks) t.Title = t.ExtendedData = "old";
  // Empty DTITLE and EXTD leave the old disc fields. TTITLE3 names a fourth track that does not
  // exist and is ignored. "TTITLE02", "TTITLE2 " and "ttitle2" do not match track 2, so track 2
  // counts as having no line.
  XmcdParse(disc, {"DTITLE=", "EXTD=", "TTITLE0=First", "EXTT0=note", "TTITLE1=", "TTITLE3=beyond", "TTITLE02=x",
                   "TTITLE2 =y", "ttitle2=z"});
  EXPECT_EQ(disc.Artist, "Old artist");
  EXPECT_EQ(disc.Title, "Old title");
  EXPECT_EQ(disc.ExtendedData, "Old notes");
  ASSERT_EQ(disc.TrackCount(), 3);
  EXPECT_EQ(disc.Tracks[0].Title, "First");
  EXPECT_EQ(disc.Tracks[0].ExtendedData, "note");
  EXPECT_EQ(disc.Tracks[1].Title, "");
  EXPECT_EQ(disc.Tracks[2].Title, "") << "a track without a TTITLE line loses its title";
  EXPECT_EQ(disc.Tracks[2].ExtendedData, "");
}

TEST(XmcdParseTest, RevisionComment) {
  struct Case {
    std::vector<std::string> lines;
    int revision;
  } cases[] = {
      {{"# Revision: 7"}, 7},
      {{"DTITLE=a / b"}, 1},
      {{"# REVISION:\t 12abc"}, 12},
      {{"# Revision:"}, 0},
      {{"# Revision: 3", "# revision: 5"}, 5},
      {{"#Revision: 9"}, 1},
      {{"# Revision: 99999999999"}, 2147483647},
      {{"# Revision: -4"}, -4},
  };
  // Without a revision comment the result is 1 whatever was stored. The keyword matches in any
  // letter case but only after "# ". Blanks and tabs before the number are skipped, reading stops
  // at the first non-digit and an empty number gives 0. A later comment replaces an earlier one, a
  // number beyond int range clamps to 2147483647, and a minus sign is kept.
  for (const auto& c : cases) {
    db::CDisqueObject disc;
    disc.Revision = 42;
    XmcdParse(disc, c.lines);
    EXPECT_EQ(disc.Revision, c.revision) << c.lines[0];
  }
}

TEST(XmcdParseTest, RealEntries) {
  const auto data = test::CddbData() / "xmcd";
  {
    db::CDisqueObject disc;
    DiscWithTracks(disc, 15);
    // The real entries are split as the HTTP splitter delivers them; the disc has 15 tracks so
    // that indices 5 and 14 exist.
    XmcdParse(disc, LinesOf(test::ReadFile(data / "netcddb_CDDB_record.xmcd")));
    EXPECT_EQ(disc.Artist, "Various");
    EXPECT_EQ(disc.Title, "Ska Island");
    EXPECT_EQ(disc.ExtendedData, " YEAR: 1997");
    EXPECT_EQ(disc.Revision, 3);
    EXPECT_EQ(disc.Tracks[5].Title, "Honky tonk Parts 1 & 2");
    EXPECT_EQ(disc.Tracks[14].Title, "Keep On Running");
  }
  {
    // Continuation lines: two fragments join directly, a third comes after a space.
    db::CDisqueObject disc;
    DiscWithTracks(disc, 16);
    XmcdParse(disc, LinesOf(test::ReadFile(data / "libcddb_misc_12345678.xmcd")));
    EXPECT_EQ(disc.Tracks[2].Title, "TrackArtist3 cntd. / TrackTitle3");
    EXPECT_EQ(disc.Tracks[3].Title, "TrackArtist4 cntd. / TrackTitle4");
    EXPECT_EQ(disc.Tracks[4].Title, "TrackArtist5 /  TrackTitle5");
    EXPECT_EQ(disc.Tracks[7].Title, "Track/Artist8 / TrackTitle8");
    EXPECT_EQ(disc.Tracks[1].ExtendedData, "TrackExt2");
  }
  {
    // Split mid-word, and no "# xmcd" header at all.
    db::CDisqueObject disc;
    DiscWithTracks(disc, 3);
    XmcdParse(disc, LinesOf(test::ReadFile(data / "rubyripper_disc004.xmcd")));
    EXPECT_EQ(disc.Title, "Maria Venuti Sings Schubert, Schoenberg, Schumann");
    EXPECT_EQ(disc.Tracks[2].Title,
              "4 Lieder Nach Texten V. Richard Dehmel Op. 2: Schenk Mir Deinen Goldenen Kamm");
    EXPECT_EQ(disc.Revision, 0);
  }
  {
    db::CDisqueObject disc;
    DiscWithTracks(disc, 9);
    XmcdParse(disc, LinesOf(test::ReadFile(data / "rubyripper_disc002.xmcd")));
    EXPECT_EQ(disc.Revision, 4);
    // Escaped line breaks in the extended data, including an empty line between paragraphs, come
    // back as CRLF pairs.
    EXPECT_EQ(disc.ExtendedData.rfind("P 1976 Gull Records\r\nC 1995 Repertoire Records\r\n\r\nRobert", 0), 0u);
  }
  {
    // Single bytes stay as they are (no recoding).
    db::CDisqueObject disc;
    DiscWithTracks(disc, 4);
    XmcdParse(disc, LinesOf(test::ReadFile(data / "rubyripper_ISO88591.xmcd")));
    EXPECT_EQ(disc.Tracks[2].Title, "Joutsenen Siivill\xe4");
  }
}

TEST(XmcdParseTest, ControlBytesAreDroppedAndOnlyTheEscapesBreakLines) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string line;
    std::string title;  // of track 0
  };
  // The lines are std::string literals with the s suffix so an embedded NUL and the bytes after it
  // are kept; a plain const char* would end at the NUL. The second literal is split after \x07
  // because a hex escape would otherwise swallow the following "b".
  const Case cases[] = {
      {"NUL inside", "TTITLE0=Before\0After"s, "BeforeAfter"},
      {"bell, escape and DEL", "TTITLE0=a\x07" "b\x1B[1mc\x7F", "ab[1mc"},
      {"tab becomes a blank", "TTITLE0=Side\tA", "Side A"},
      {"a raw line feed inside a line", "TTITLE0=one\ntwo", "onetwo"},
      {"the escape still breaks the line", "TTITLE0=one\\ntwo", "one\r\ntwo"},
      {"Windows-1252 bytes are no control bytes", "TTITLE0=\x80 \x9F", "\x80 \x9F"},
  };
  // NUL, bell, escape and DEL bytes and a raw LF are dropped, a tab becomes a blank, only the
  // backslash-n escape gives CRLF, and the bytes \x80 and \x9F pass through unchanged.
  for (const Case& c : cases) {
    db::CDisqueObject disc;
    DiscWithTracks(disc, 1);
    // The DTITLE line has a NUL and a \x01 byte inside its two parts; they are dropped before the
    // split, leaving "Artist" and "Title" in every case.
    XmcdParse(disc, {c.line, "DTITLE=Art\0ist / Ti\x01tle"s});
    EXPECT_EQ(disc.Tracks[0].Title, c.title) << c.name;
    EXPECT_EQ(disc.Artist, "Artist") << c.name;
    EXPECT_EQ(disc.Title, "Title") << c.name;
  }
}

TEST(XmcdParseTest, Utf8EntriesAreStoredInWindows1252WhenEveryCharacterFits) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string title, track0, track1;
  };
  const Case cases[] = {
      {"UTF-8 that fits", {"DTITLE=Muszik\xC3\xA1s / \xE2\x82\xAC uro", "TTITLE0=\xC3\xA9t\xC3\xA9", "TTITLE1=plain"},
       "\x80 uro", "\xE9t\xE9", "plain"},
      {"one character that does not fit keeps every byte",
       {"DTITLE=Muszik\xC3\xA1s / X", "TTITLE0=\xC3\xA9t\xC3\xA9", "TTITLE1=\xE4\xB8\xAD"}, "X", "\xC3\xA9t\xC3\xA9",
       "\xE4\xB8\xAD"},
      {"Latin-1 bytes stay", {"DTITLE=A / B", "TTITLE0=caf\xE9", "TTITLE1=x"}, "B", "caf\xE9", "x"},
      {"a character split over two lines is joined first",
       {"DTITLE=A / B", "TTITLE0=caf\xC3", "TTITLE0=\xA9", "TTITLE1=x"}, "B", "caf\xE9", "x"},
      {"a C1 control in UTF-8 keeps the bytes", {"DTITLE=A / B", "TTITLE0=\xC2\x85", "TTITLE1=\xC3\xA9"}, "B",
       "\xC2\x85", "\xC3\xA9"},
  };
  // Conversion is decided over the whole entry: one character that does not fit, or a C1 control,
  // leaves the bytes of every line as received, other titles included. Bytes that are not valid
  // UTF-8 stay as they are. Fragments are joined before decoding, so a sequence split over two
  // lines still converts.
  for (const Case& c : cases) {
    db::CDisqueObject disc;
    DiscWithTracks(disc, 2);
    XmcdParse(disc, c.lines);
    EXPECT_EQ(disc.Title, c.title) << c.name;
    EXPECT_EQ(disc.Tracks[0].Title, c.track0) << c.name;
    EXPECT_EQ(disc.Tracks[1].Title, c.track1) << c.name;
  }
  const auto data = test::CddbData() / "xmcd";
  {
    db::CDisqueObject disc;
    DiscWithTracks(disc, 2);
    XmcdParse(disc, LinesOf(test::ReadFile(data / "rubyripper_disc003.xmcd")));
    // The literal is split because "e" is a hex digit and \xE9es would otherwise be read as one
    // longer escape.
    EXPECT_EQ(disc.Title, "Ann\xE9" "es 60 CD1");
  }
  {
    db::CDisqueObject disc;
    DiscWithTracks(disc, 1);
    XmcdParse(disc, LinesOf(test::ReadFile(data / "libcddb_misc_12340000.xmcd")));
    EXPECT_EQ(disc.Title, "A\xEFi");
    EXPECT_EQ(disc.Tracks[0].Title, "A\xEFi");
  }
  {
    // Neither UTF-8 nor Latin-1: kept as it came.
    db::CDisqueObject disc;
    DiscWithTracks(disc, 1);
    XmcdParse(disc, LinesOf(test::ReadFile(data / "rubyripper_GB18030.xmcd")));
    EXPECT_EQ(disc.Tracks[0].Title, "\xD2\xB9\xC7\xFA");
  }
}

// The whole entry of a two-track disc, byte for byte.
TEST(XmcdWriteTest, WholeEntry) {
  db::CDisqueObject disc;
  test::FillDisc(disc, {150, 14287}, 30150);
  // The id is set explicitly so that the DISCID line is known: it is written as eight lowercase
  // hex digits.
  disc.CddbId = 0x0C016602;
  disc.DiscLength = 400;
  disc.Revision = 7;
  disc.Artist = "Artist";
  disc.Title = "Title = \xe9t\xe9";
  disc.Tracks[0].Title = "One";
  disc.ExtendedData = "Line 1\r\nLine 2";
  disc.Tracks[1].ExtendedData = "Note";
  // The output starts non-empty to show that XmcdWrite replaces its content instead of appending
  // to it.
  std::string out = "garbage";
  XmcdWrite(disc, out);
  // The revision is written as the stored one plus one (7 becomes 8). Each "=" is written "=3D",
  // including the one after each keyword, and 8-bit bytes become "=" plus two capital hex digits.
  // A CRLF inside a value becomes backslash-n, and empty track fields and PLAYORDER are still
  // written.
  EXPECT_EQ(out,
            "# xmcd\r\n#\r\n# Track frame offsets:\r\n# 150\r\n# 14287\r\n#\r\n# Disc length: 400 seconds\r\n#\r\n"
            "# Revision: 8\r\n# Submitted via: Corvane_KV_CDPlayer 2.5\r\n#\r\n"
            "DISCID=3D0c016602\r\n"
            "DTITLE=3DArtist / Title =3D =E9t=E9\r\n"
            "TTITLE0=3DOne\r\n"
            "TTITLE1=3D\r\n"
            "EXTD=3DLine 1\\nLine 2\r\n"
            "EXTT0=3D\r\n"
            "EXTT1=3DNote\r\n"
            "PLAYORDER=3D\r\n");
}

TEST(XmcdWriteTest, FieldLinesNeverSplitAnEscape) {
  struct Case {
    const char* name;
    std::string value;
    std::vector<std::string> chunks;
  } cases[] = {
      {"200 characters without spaces", std::string(200, 'x'),
       {std::string(71, 'x'), std::string(71, 'x'), std::string(58, 'x')}},
      {"equals sign at the cut", std::string(70, 'a') + "=", {std::string(70, 'a'), "=3D"}},
      {"escape one before the cut", std::string(69, 'a') + "=b", {std::string(69, 'a'), "=3Db"}},
      {"8-bit byte at the cut", std::string(69, 'a') + "\xe9", {std::string(69, 'a'), "=E9"}},
      {"line break at the cut", std::string(70, 'a') + "\nb", {std::string(70, 'a'), "\\nb"}},
      {"exactly the limit", std::string(71, 'z'), {std::string(71, 'z')}},
  };
  // Each line holds at most 71 characters of encoded value after "EXTD=3D", so 200 x's give 71 +
  // 71 + 58. An escape that would cross the limit moves whole to the next line: 70 a's plus "=3D"
  // would make 73 and 69 a's plus "=3D" would make 72, so the line ends before it, and the same
  // goes for the two-character backslash-n. Exactly 71 stays on one line.
  for (const auto& c : cases) {
    std::string out;
    XmcdWriteField(out, "EXTD", c.value);
    std::string expected;
    for (const auto& chunk : c.chunks) expected += "EXTD=3D" + chunk + "\r\n";
    EXPECT_EQ(out, expected) << c.name;
  }
}

TEST(XmcdWriteTest, WrapAndEscape) {
  // XmcdWrap turns CRLF into LF and breaks long text at a blank. 70 a's + " b " + 10 c's + " d" is
  // 85 characters and breaks at the blank right after the a's, while 69 a's + " b" is 71
  // characters and stays whole.
  EXPECT_EQ(XmcdWrap("a\r\nb"), "a\nb");
  const std::string longText = std::string(70, 'a') + " b " + std::string(10, 'c') + " d";
  EXPECT_EQ(XmcdWrap(longText), std::string(70, 'a') + "\nb " + std::string(10, 'c') + " d");
  EXPECT_EQ(XmcdWrap(std::string(69, 'a') + " b"), std::string(69, 'a') + " b");
  // "=" becomes "=3D", CRLF becomes backslash-n, the bytes 0x80 and 0xFF become "=80" and "=FF",
  // and a lone backslash is left as it is.
  EXPECT_EQ(XmcdEscape("a=b\r\nc\x80\xff\\"), "a=3Db\\nc=80=FF\\");
}

// What the writer puts out reads back as the same texts once the mail's quoted-printable form is
// undone, with line breaks where long texts were wrapped. (Values of three lines or more do not:
// the reader puts a space before each fragment from the third on.)
TEST(XmcdWriteTest, LongTextsReadBackWithLineBreaksAtTheWraps) {
  db::CDisqueObject disc;
  test::FillDisc(disc, {150, 20000, 40000}, 60000);
  disc.Artist = "Artist";
  disc.Title = "Title";
  std::string words;
  // The fourteen pieces add up to 10 × 6 + 4 × 7 = 88 characters, and "= done" brings the total to
  // 94, past the 71-character line. It wraps into two lines, which the reader joins back with a
  // line break.
  for (int i = 0; i < 14; ++i) words += "word" + std::to_string(i) + " ";
  disc.ExtendedData = words + "= done";
  disc.Tracks[1].Title = "caf\xe9 = " + std::string(100, 'k');
  std::string out;
  XmcdWrite(disc, out);
  std::string decoded;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Undoes the quoted-printable form: an "=" and the two hex digits after it become one byte,
    // and the condition requires both digits to be present.
    if (out[i] == '=' && i + 2 < out.size()) {
      decoded += static_cast<char>(std::stoi(out.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += out[i];
    }
  }
  // Every written line, keyword and "=3D" included, stays within 78 characters, for example 7 for
  // "EXTD=3D" plus 71 of value.
  for (const auto& line : LinesOf(out)) EXPECT_LE(line.size(), 78u) << line;
  db::CDisqueObject back;
  back.Tracks.resize(3);
  XmcdParse(back, LinesOf(decoded));
  EXPECT_EQ(back.Tracks[1].Title, disc.Tracks[1].Title);
  std::string unwrapped = back.ExtendedData;
  // Turning each CRLF back into a blank recovers the original text, which shows the wrap broke
  // only at blanks.
  for (std::size_t at; (at = unwrapped.find("\r\n")) != std::string::npos;) unwrapped.replace(at, 2, " ");
  EXPECT_NE(back.ExtendedData, disc.ExtendedData);
  EXPECT_EQ(unwrapped, disc.ExtendedData);
  // The revision comment written for this fresh disc reads back as 1.
  EXPECT_EQ(back.Revision, 1);
}

}  // namespace
}  // namespace kv::cddb
