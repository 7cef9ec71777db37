// ExportDiscs in its three formats, byte for byte, and the CSV field rules.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "player/database/export_discs.h"
#include "tests/database/db_fixture.h"

namespace kv::db {
namespace {

using testing::DbFolder;

// Two discs: one with a quote and line breaks in its texts and an untitled second track, one
// without tracks (left out of the text formats).
struct ExportFixture : ::testing::Test {
  // A fresh scratch folder and database for each test, since gtest builds a new fixture object for
  // every TEST_F.
  DbFolder f;
  // The entries handed to ExportDiscs; only their ids are set, so the exporter must find each disc
  // in the database by those ids.
  std::vector<CIndexObject> list;

  void SetUp() override {
    CDisqueObject d;
    d.Artist = "Ann \"Q\" Lee";
    d.Title = "Songs";
    d.Category = "folk";
    d.Year = "1999";
    d.Copyright = "(c) Me";
    // The CRLF here comes out as two blanks ("line1  line2") when disc extended data is exported.
    d.ExtendedData = "line1\r\nline2";
    // 125 seconds is written as "2:05" (2 × 60 + 5) in the Disc Time field.
    d.DiscLength = 125;
    d.CddbId = 0x0A0B0C0D;
    // The CSV writes both ids as eight hex digits ("0A0B0C0D", "00001234"), and the INI section is
    // named by this id alone ("[1234]").
    d.InternalId = 0x1234;
    d.Tracks.resize(2);
    d.Tracks[0].Title = "Intro";
    d.Tracks[0].ExtendedData = "x";
    d.Tracks[0].LengthMin = 1;
    d.Tracks[0].LengthSec = 5;
    d.Tracks[0].LengthSeconds = 65;
    // This track has no title, so both text formats write "Track 2" for it.
    d.Tracks[1].LengthSec = 58;
    d.Tracks[1].LengthSeconds = 58;
    ASSERT_TRUE(f.db->SaveToDatabase(d));
    // A disc with no tracks: the CSV and INI formats leave it out, but the database format still
    // writes it.
    CDisqueObject empty;
    empty.Artist = "Nobody";
    empty.Title = "No tracks";
    empty.CddbId = 2;
    ASSERT_TRUE(f.db->SaveToDatabase(empty));
    list = {CIndexObject(0x0A0B0C0D, 0x1234, 0, "", "", "", 0, 0), CIndexObject(2, 0, 0, "", "", "", 0, 0),
            CIndexObject(99, 99, 0, "", "", "", 0, 0)};  // the last one is not in the database: skipped
  }

  // Checks the outcome and returns the file's bytes. The written count counts only discs put in
  // the file, while progress counts all 3 entries, including the skipped one.
  std::string Export(ExportFormat format, const ExportOptions& options, std::size_t expectedWritten) {
    platform::WorkerBlock block;
    const ExportOutcome out = ExportDiscs(*f.db, list, f.dir / "out", format, options, block);
    EXPECT_EQ(out.status, kExportDone);
    EXPECT_EQ(out.written, expectedWritten);
    EXPECT_EQ(block.progress.load(), 3);
    return test::ReadFile(f.dir / "out");
  }
};

TEST_F(ExportFixture, CsvWithQuotesCommasAndFieldNames) {
  ExportOptions options;  // the settings' defaults: tracks with durations, '"' and ','
  options.fieldNames = true;
  // 1 written: the trackless disc is left out.
  const std::string csv = Export(ExportFormat::Csv, options, 1);
  const std::string names =
      "\"Artist\",\"Disc Title\",\"Category\",\"Year\",\"Copyright\",\"Disc Time\",\"CDDB ID\",\"Internal ID\","
      "\"Track Count\",\"Track #01 Title\",\"Track #01 Duration\",\"Track #02 Title\",\"Track #02 Duration\",";
  ASSERT_EQ(csv.substr(0, names.size()), names);
  const std::size_t end = csv.find("\r\n");
  const std::string first = csv.substr(0, end + 2);
  // The name row always runs to track 20, even though the widest disc here has only two tracks.
  EXPECT_TRUE(first.ends_with(",\"Track #19 Duration\",\"Track #20 Title\",\"Track #20 Duration\"\r\n")) << first;
  std::size_t groups = 0;
  // Counts `Title"` in the name row: one for "Disc Title" plus one per track, so 21.
  for (std::size_t at = first.find("Title\""); at != std::string::npos; at = first.find("Title\"", at + 1)) ++groups;
  EXPECT_EQ(groups, 21u);  // "Disc Title" and 20 track titles
  // Each quote inside a text becomes a blank ("Ann  Q  Lee"), and the data row stops after the
  // disc's own two track groups.
  EXPECT_EQ(csv.substr(end + 2),
            "\"Ann  Q  Lee\",\"Songs\",\"folk\",\"1999\",\"(c) Me\",\"2:05\",\"0A0B0C0D\",\"00001234\",\"2\","
            "\"Intro\",\"1:05\",\"Track 2\",\"0:58\"\r\n");
}

// No name row here. Extended data follows the Internal ID, and each track's extended data follows
// its title. The untitled second track has empty extended data, which leaves a trailing tab before
// the CRLF.
TEST_F(ExportFixture, CsvTabSeparatedWithoutDelimiterAndWithExtendedData) {
  ExportOptions options;
  options.fieldDelimiter = "<None>";
  options.fieldSeparator = "<TAB>";
  options.discExtendedData = true;
  options.trackDuration = false;
  options.trackExtendedData = true;
  EXPECT_EQ(Export(ExportFormat::Csv, options, 1),
            "Ann  Q  Lee\tSongs\tfolk\t1999\t(c) Me\t2:05\t0A0B0C0D\t00001234\tline1  line2\t2\tIntro\tx\tTrack 2\t\r\n");
}

// Unlike the CSV, the INI keeps quotes as they are. Track keys start at 0, and the trackless disc
// gets no section.
TEST_F(ExportFixture, CdPlayerIni) {
  EXPECT_EQ(Export(ExportFormat::CdPlayerIni, ExportOptions{}, 1),
            "; This CDPLAYER.INI compatible file was generated with\r\n"
            "; Corvane KV-CDPlayer - http://www.corvane.com/\r\n"
            "\r\n"
            "[1234]\r\n"
            "artist=Ann \"Q\" Lee\r\n"
            "title=Songs\r\n"
            "numtracks=2\r\n"
            "0=Intro\r\n"
            "1=Track 2\r\n"
            "\r\n");
}

// The expected bytes are the header plus each found disc's record in list order, the trackless
// disc included.
TEST_F(ExportFixture, DatabaseFileHoldsEveryLoadedDiscTracksOrNot) {
  const std::string bytes = Export(ExportFormat::Database, ExportOptions{}, 2);
  std::string expected = DatabaseHeader();
  for (const CIndexObject& e : {list[0], list[1]}) {
    CDisqueObject d;
    d.CddbId = e.CddbId;
    d.InternalId = e.InternalId;
    // Loaded back by ids, so the expected record matches exactly what the database stored.
    ASSERT_TRUE(f.db->LoadFromDatabase(d));
    expected += EncodeDiscRecord(d);
  }
  EXPECT_EQ(bytes, expected);
}

// The export writes to a ".tmp" file and replaces the target only on success, so a cancel removes
// the temporary file and keeps the old contents.
TEST_F(ExportFixture, CancelLeavesNoPartialFileAndAnOldFileAsItWas) {
  const auto target = f.dir / "out";
  test::WriteFile(target, "old export");
  platform::WorkerBlock block;
  // The held gate stops the worker before its first disc, after it has created the temporary file.
  block.gate.Hold();
  ExportOutcome out;
  std::thread worker([&] { out = ExportDiscs(*f.db, list, target, ExportFormat::Csv, ExportOptions{}, block); });
  // The worker has started its file and waits at the gate before the first disc.
  auto partFiles = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(f.dir.path()))
      n += e.path().filename().string().find(".tmp") != std::string::npos;
    return n;
  };
  // Polls for up to 5 seconds (500 × 10 ms) for the temporary file to appear.
  for (int i = 0; i < 500 && partFiles() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(partFiles(), 1);
  block.cancel = true;
  block.gate.Release();
  worker.join();
  EXPECT_EQ(out.status, kExportCancelled);
  EXPECT_EQ(block.result.load(), kExportCancelled);
  EXPECT_EQ(partFiles(), 0);
  EXPECT_EQ(test::ReadFile(target), "old export");
}

// Each round replaces out.csv, and its mode must follow the umask in force at that moment, for
// example mask 077 gives 0600.
TEST_F(ExportFixture, FileModeFollowsTheUmaskLikeAnyNewFile) {
  const mode_t saved = ::umask(022);
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}, mode_t{0}}) {
    ::umask(mask);
    platform::WorkerBlock block;
    const auto target = f.dir / "out.csv";
    ASSERT_EQ(ExportDiscs(*f.db, list, target, ExportFormat::Csv, ExportOptions{}, block).status, kExportDone);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << std::oct << mask;
  }
  ::umask(saved);
}

// The parent folder does not exist, so the file cannot be created.
TEST_F(ExportFixture, AFileThatCannotBeCreatedFails) {
  platform::WorkerBlock block;
  EXPECT_EQ(ExportDiscs(*f.db, list, f.dir / "no-such-folder" / "out.csv", ExportFormat::Csv, ExportOptions{}, block)
                .status,
            kExportFailed);
}

TEST(ExportCsv, DelimiterAndSeparatorSettings) {
  struct Case {
    std::string delimiter, separator;
    const char* record;
  } cases[] = {
      {"\"", ",", "\"A\",\"T\",\"C\",\"Y\",\"R\",\"0:00\",\"00000000\",\"00000000\"\r\n"},
      {"", "", "ATCYR0:000000000000000000\r\n"},
      {"<sans>", "<none>", "ATCYR0:000000000000000000\r\n"},
      {"'x", ";;", "'A';'T';'C';'Y';'R';'0:00';'00000000';'00000000'\r\n"},
      {"<NONE>", "<sp>", "A T C Y R 0:00 00000000 00000000\r\n"},
      {"<none>", "<ret>", "A\r\nT\r\nC\r\nY\r\nR\r\n0:00\r\n00000000\r\n00000000\r\n"},
      {"<none>", "<Tab>", "A\tT\tC\tY\tR\t0:00\t00000000\t00000000\r\n"},
  };
  CDisqueObject d;
  d.Artist = "A";
  d.Title = "T";
  d.Category = "C";
  d.Year = "Y";
  d.Copyright = "R";
  // One track is needed, or the record comes out empty. With addTracks false, the Track Count
  // field is dropped too, which leaves eight fields.
  d.Tracks.resize(1);
  ExportOptions options;
  options.addTracks = false;
  for (const Case& c : cases)
    EXPECT_EQ(CsvDiscRecord(d, options, ParseCsvStyle(c.delimiter, c.separator)), c.record)
        << c.delimiter << " " << c.separator;
}

TEST(ExportCsv, FieldsAreCutAt1024BytesBeforeQuotesAndBreaksBecomeBlanks) {
  CDisqueObject d;
  // The cut at 1024 bytes keeps the quote as the last byte, and the quote then becomes a blank;
  // "tail" is dropped.
  d.Artist = std::string(1023, 'a') + "\"" + "tail";
  d.Title = "x\ny\rz";
  d.Tracks.resize(1);
  ExportOptions options;
  options.addTracks = false;
  const std::string rec = CsvDiscRecord(d, options, ParseCsvStyle("<none>", ","));
  EXPECT_EQ(rec.substr(0, 1026), std::string(1023, 'a') + " ,x");
  // "x\ny\rz" becomes "x y z"; the field starts at 1024, right after the cut artist field.
  EXPECT_EQ(rec.substr(1024, 7), ",x y z,");
}

TEST(ExportCsv, DiscsWithoutTracksAreLeftOut) {
  CDisqueObject d;
  d.Artist = "A";
  // With no tracks, both writers return an empty string rather than a partial record.
  EXPECT_EQ(CsvDiscRecord(d, ExportOptions{}, ParseCsvStyle("\"", ",")), "");
  EXPECT_EQ(IniDiscSection(d), "");
}

TEST(ExportIni, LineBreaksInsideTextsStayOnTheirLine) {
  CDisqueObject d;
  d.InternalId = 0xAB;
  d.Title = "a\r\n[FF]";
  d.Tracks.resize(1);
  // The CRLF becomes two blanks, so "[FF]" cannot start a line that would read as a new section.
  EXPECT_EQ(IniDiscSection(d), "[AB]\r\nartist=\r\ntitle=a  [FF]\r\nnumtracks=1\r\n0=Track 1\r\n\r\n");
}

}  // namespace
}  // namespace kv::db
