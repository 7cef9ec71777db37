// The submission: its checks and texts, and the worker sending to a real SMTP server (aiosmtpd).

#include "player/cddb/submission.h"

#include <gtest/gtest.h>

#include "player/cddb/xmcd.h"
#include "tests/cddb/cddb_test_util.h"
#include "tests/net/child_process.h"
#include "tests/net/python_servers.h"

namespace kv::cddb {
namespace {

using namespace std::chrono_literals;

// Keeps each warning text in order so the test can compare the whole list.
class CollectWarnings : public db::SubmitWarning {
 public:
  void Warn(const std::string& text) override { warnings.push_back(text); }
  std::vector<std::string> warnings;
};

// The title is padded for CheckSubmittable to trim, and the revision is 3, so a written entry
// carries revision 4.
void TitledDisc(db::CDisqueObject& disc) {
  disc.SaveWhenModified = 0;
  test::FillDisc(disc, {150, 14287}, 30150);
  disc.Title = "  Title ";
  disc.Artist = "Artist";
  disc.Revision = 3;
  disc.Tracks[0].Title = "One";
}

TEST(SubmissionTest, ChecksAndSubject) {
  const CategoryNameList categories({"blues", "rock", "misc"});
  {
    // A category that differs only in letter case passes; the subject keeps it as stored.
    db::CDisqueObject disc;
    TitledDisc(disc);
    // With a leading blank and a capital letter, the check trims the category and matches it to
    // the list regardless of case, and the subject uses the trimmed spelling "Rock".
    disc.Category = " Rock";
    CollectWarnings warnings;
    EXPECT_TRUE(disc.CheckSubmittable(categories, warnings));
    EXPECT_TRUE(warnings.warnings.empty());
    char expected[64];
    // The subject is "cddb", the category and the disc id as eight lowercase hex digits.
    std::snprintf(expected, sizeof expected, "cddb Rock %08x", static_cast<std::uint32_t>(disc.CddbId));
    EXPECT_EQ(SubmissionSubject(disc), expected);
    EXPECT_EQ(disc.Title, "Title");
  }
  {
    db::CDisqueObject disc;
    TitledDisc(disc);
    // A category of blanks only is trimmed to empty and fails, giving exactly one warning,
    // kSubmitNoCategory.
    disc.Category = "   ";
    CollectWarnings warnings;
    EXPECT_FALSE(disc.CheckSubmittable(categories, warnings));
    EXPECT_EQ(disc.Category, "");
    EXPECT_EQ(warnings.warnings, std::vector<std::string>{db::kSubmitNoCategory});
  }
  // Both the SMTP host and the sender address must be non-empty.
  EXPECT_FALSE(SubmissionParametersSet("", "me@example.org"));
  EXPECT_FALSE(SubmissionParametersSet("smtp.example.org", ""));
  EXPECT_TRUE(SubmissionParametersSet("smtp.example.org", "me@example.org"));
  EXPECT_EQ(SubmitFailedMessage("smtp.example.org"),
            "Unable to access your SMTP server (smtp.example.org). Please check that you are connected to Internet.");
}

TEST(SubmissionTest, EntryArrivesAtTheSubmissionAddress) {
  test::SmtpSink sink;
  ASSERT_TRUE(sink.Start()) << sink.Log();
  db::CDisqueObject disc;
  TitledDisc(disc);
  disc.Category = "rock";
  disc.ExtendedData = "Price=10\xE9";  // "=" and an 8-bit byte go quoted-printable
  // The arguments are SMTP host, sender and recipient; the port and timeouts are set below to
  // reach the local sink.
  Submission s = PrepareSubmission(disc, "127.0.0.1", "me@example.org", "gnudb-submit@gnudb.org");
  s.port = sink.Port();
  s.limits.connectTimeout = 5s;
  s.limits.idleTimeout = 5s;
  platform::WorkerBlock block;
  RunSubmission(block, s);
  ASSERT_EQ(block.result.load(), kSubmitSuccess) << sink.Log();
  EXPECT_EQ(block.progress.load(), 100);
  EXPECT_EQ(block.Status(), "Disconnecting SMTP server...");

  const auto mails = sink.Mails(1);
  ASSERT_EQ(mails.size(), 1u);
  const std::string& mail = mails[0];
  // The sink's record starts with the envelope sender and recipient, each on an LF-terminated
  // line, ahead of the message itself.
  EXPECT_EQ(mail.rfind("FROM me@example.org\nTO gnudb-submit@gnudb.org\n", 0), 0u) << mail;
  EXPECT_NE(mail.find("\r\nTo: <gnudb-submit@gnudb.org>\r\nSubject: " + SubmissionSubject(disc) + "\r\n"),
            std::string::npos);
  std::string entry;
  // Written before MarkSubmitted, while the stored revision is still 3, so it matches the mailed
  // body with "# Revision: 4"; after MarkSubmitted the written comment would read 5.
  XmcdWrite(disc, entry);
  EXPECT_NE(entry.find("EXTD=3DPrice=3D10=E9\r\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("# Revision: 4\r\n"), std::string::npos);
  // The body begins after the first blank line, which ends the headers, and must equal the entry
  // followed by one more CRLF.
  const std::size_t body = mail.find("\r\n\r\n") + 4;
  EXPECT_EQ(mail.substr(body), entry + "\r\n");

  MarkSubmitted(disc);
  EXPECT_EQ(disc.Revision, 4);
}

TEST(SubmissionTest, UnreachableServerAndCancel) {
  db::CDisqueObject disc;
  TitledDisc(disc);
  disc.Category = "rock";
  Submission s = PrepareSubmission(disc, "127.0.0.1", "me@example.org", "gnudb-submit@gnudb.org");
  s.port = test::ClosedPort();
  s.limits.connectTimeout = 2s;
  {
    platform::WorkerBlock block;
    RunSubmission(block, s);
    EXPECT_EQ(block.result.load(), kSubmitFailed);
    // On failure the status stays at the last step reached, the connection attempt.
    EXPECT_EQ(block.Status(), "Connecting SMTP server (127.0.0.1)...");
  }
  {
    test::SmtpSink sink;
    ASSERT_TRUE(sink.Start());
    s.port = sink.Port();
    platform::WorkerBlock block;
    block.cancel = true;
    RunSubmission(block, s);
    EXPECT_EQ(block.result.load(), kSubmitCancelled);
    // Waits 300 ms for a mail and expects none, because the cancel set beforehand stops the worker
    // before anything is sent.
    EXPECT_TRUE(sink.Mails(1, 300ms).empty());
  }
}

}  // namespace
}  // namespace kv::cddb
