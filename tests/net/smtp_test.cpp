// The SMTP client: the mail's texts, a real server (aiosmtpd) receiving a submission-like mail,
// and a scripted server for the misbehaving cases.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "player/net/smtp_connection.h"
#include "tests/net/child_process.h"
#include "tests/net/dialogue_server.h"
#include "tests/net/python_servers.h"

namespace kv::net {
namespace {

using namespace std::chrono_literals;
using Step = test::DialogueServer;

NetLimits ShortLimits() {
  NetLimits limits;
  limits.connectTimeout = 5s;
  limits.idleTimeout = 5s;
  return limits;
}

TEST(SmtpMessageTest, DateIsEnglishWithTwoDigitYearAndZoneName) {
  struct Case {
    const char* tz;
    std::time_t when;
    const char* expected;
  } cases[] = {
      {"UTC", 0, "Thu, 01 Jan 70 00:00:00 UTC"},
      {"CET-1", 0, "Thu, 01 Jan 70 01:00:00 CET"},
      {"UTC", 1797124281, "Sun, 13 Dec 26 01:11:21 UTC"},
      {"EST5", 951782400, "Mon, 28 Feb 00 19:00:00 EST"},
  };
  for (const Case& c : cases) {
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    EXPECT_EQ(FormatSmtpDate(c.when), c.expected) << c.tz;
  }
}

TEST(SmtpMessageTest, RecipientsFromText) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::pair<std::string, std::string>> recipients;  // address, name
  } cases[] = {
      {"cddb@example.org", true, {{"cddb@example.org", ""}}},
      {"Jo Bloggs <jo@x.org>;b@y.org", true, {{"jo@x.org", "Jo Bloggs "}, {"b@y.org", ""}}},
      {"a@x.org;", true, {{"a@x.org", ""}, {"", ""}}},
      {"", true, {{"", ""}}},
      {"ok@x.org;a>b<c", false, {{"ok@x.org", ""}}},
      {"Name<half@x.org", true, {{"half@x.org", "Name"}}},
  };
  for (const Case& c : cases) {
    CSmtpMessage m;
    EXPECT_EQ(m.AddRecipients(c.text), c.ok) << c.text;
    std::vector<std::pair<std::string, std::string>> got;
    std::string address, name;
    for (std::size_t i = 0; m.GetRecipient(i, address, name); ++i) got.emplace_back(address, name);
    EXPECT_EQ(got, c.recipients) << c.text;
    EXPECT_FALSE(m.GetRecipient(got.size(), address, name));
  }
}

TEST(SmtpMessageTest, HeaderOfTwoRecipients) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  CSmtpMessage m;
  m.From = "me@example.org";
  m.Subject = "cddb rock 0c016602";
  m.AddRecipient("first@example.org", "First Person");
  m.AddRecipient("second@example.org");
  m.Date = 0;
  EXPECT_EQ(SmtpToText(m), "First Person<first@example.org>,<second@example.org>");
  EXPECT_EQ(BuildSmtpHeader(m, CSmtpConnection::kMailer),
            "Date: Thu, 01 Jan 70 00:00:00 UTC\r\n"
            "From: me@example.org\r\n"
            "To: First Person<first@example.org>,<second@example.org>\r\n"
            "Subject: cddb rock 0c016602\r\n"
            "Content-Type: text/plain; charset=\"iso-8859-1\"\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n"
            "X-Mailer: <Corvane Application>\r\n\r\n");
}

TEST(SmtpMessageTest, DotTransparency) {
  struct Case {
    const char* body;
    const char* sent;
  } cases[] = {
      {"no final line end", "no final line end\r\n"},
      {"ends\r\n", "ends\r\n"},
      {".\r\nfirst line alone", "..\r\nfirst line alone\r\n"},
      {"a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n"},
      {"a\r\n.\r\n.\r\n", "a\r\n..\r\n..\r\n"},
      // A leading dot before other text is doubled too: the receiver strips one from every line.
      {"a\r\n.hidden\r\n", "a\r\n..hidden\r\n"},
      {"a.b\r\nc.\r\n", "a.b\r\nc.\r\n"},
      {"", "\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeDotTransparent(c.body), c.sent) << c.body;
}

// What a mail looks like to the receiving server: envelope lines, then the data.
struct ReceivedMail {
  std::vector<std::string> envelope;
  std::string data;
};
ReceivedMail Split(const std::string& stored) {
  ReceivedMail mail;
  const std::size_t end = stored.find("\n\n");
  std::size_t from = 0;
  while (from < end) {
    const std::size_t nl = stored.find('\n', from);
    mail.envelope.push_back(stored.substr(from, nl - from));
    from = nl + 1;
  }
  mail.data = stored.substr(end + 2);
  return mail;
}

TEST(SmtpRealServerTest, SubmissionArrivesWithHeaderAndUnchangedBody) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  test::SmtpSink sink;
  ASSERT_TRUE(sink.Start()) << sink.Log();
  // A quoted-printable body with a lone "." line, a line that starts with "." and no final CR LF.
  const std::string body =
      "# xmcd\r\n#\r\nDTITLE=3DArtist / Caf=E9\r\n.\r\n.hidden line\r\nTTITLE0=3DSoft line=\r\n break\r\nEXTD=3D";
  CSmtpMessage m;
  m.From = "sender@example.org";
  m.Subject = "cddb misc 00000001";
  m.Body = body;
  ASSERT_TRUE(m.AddRecipients("CDDB <gnudb-submit@example.org>;copy@example.org"));

  CSmtpConnection smtp("127.0.0.1", sink.Port(), ShortLimits());
  ASSERT_TRUE(smtp.Connect()) << smtp.GetLastError() << sink.Log();
  ASSERT_TRUE(smtp.Send(m)) << smtp.GetLastError();
  EXPECT_TRUE(smtp.Disconnect()) << smtp.GetLastError();
  EXPECT_EQ(smtp.GetLastError(), "OK");

  const auto mails = sink.Mails(1);
  ASSERT_EQ(mails.size(), 1u) << sink.Log();
  const ReceivedMail mail = Split(mails[0]);
  EXPECT_EQ(mail.envelope, (std::vector<std::string>{"FROM sender@example.org", "TO gnudb-submit@example.org",
                                                     "TO copy@example.org", "HELO " + LocalHostName()}));
  const std::size_t headerEnd = mail.data.find("\r\n\r\n");
  ASSERT_NE(headerEnd, std::string::npos);
  const std::string header = mail.data.substr(0, headerEnd + 4);
  EXPECT_EQ(header, m.Header);
  EXPECT_TRUE(std::regex_search(header, std::regex("^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} "
                                                   "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{2} "
                                                   "[0-9]{2}:[0-9]{2}:[0-9]{2} UTC\r\n")))
      << header;
  EXPECT_NE(header.find("\r\nTo: CDDB <gnudb-submit@example.org>,<copy@example.org>\r\n"), std::string::npos);
  EXPECT_NE(header.find("\r\nContent-Transfer-Encoding: quoted-printable\r\nX-Mailer: <Corvane Application>\r\n"),
            std::string::npos);
  // The server took the added dots off again: the body is what was given, with its final CR LF,
  // and the empty line before the end-of-data line.
  EXPECT_EQ(mail.data.substr(headerEnd + 4), body + "\r\n\r\n");
}

TEST(SmtpRealServerTest, RefusedRecipientDoesNotStopTheMail) {
  test::SmtpSink sink(0, {"nobody@example.org"});
  ASSERT_TRUE(sink.Start()) << sink.Log();
  CSmtpMessage m;
  m.From = "sender@example.org";
  m.Subject = "s";
  m.Body = "text\r\n";
  m.AddRecipient("nobody@example.org");
  m.AddRecipient("somebody@example.org");
  CSmtpConnection smtp("127.0.0.1", sink.Port(), ShortLimits());
  ASSERT_TRUE(smtp.Connect()) << smtp.GetLastError();
  EXPECT_TRUE(smtp.Send(m)) << smtp.GetLastError();
  EXPECT_TRUE(smtp.Disconnect());
  const auto mails = sink.Mails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(Split(mails[0]).envelope[1], "TO somebody@example.org");
}

TEST(SmtpFakeServerTest, GreetingSplitOverTwoReceivesFailsAtHelo) {
  test::DialogueServer server;
  // The rest of the greeting goes out only after HELO came, so it is what the HELO reply's receive gets.
  server.Play({Step::Send("220-first line of the greeting\r\n"), Step::Read(), Step::Send("220 second line\r\n"),
               Step::Pause(200ms)});
  CSmtpConnection smtp("127.0.0.1", server.Port(), ShortLimits());
  EXPECT_FALSE(smtp.Connect());
  EXPECT_FALSE(smtp.IsConnected());
  EXPECT_EQ(smtp.GetLastError(), "220:SMTP server error");
  EXPECT_EQ(server.Lines(), std::vector<std::string>{"HELO " + LocalHostName()});
}

TEST(SmtpFakeServerTest, RefusedRecipientStillLeadsToDataAndMissing221FailsDisconnect) {
  test::DialogueServer server;
  server.Play({Step::Send("220 fake ESMTP\r\n"), Step::Read(), Step::Send("250 hello\r\n"), Step::Read(),
               Step::Send("250 sender ok\r\n"), Step::Read(), Step::Send("550 no such user\r\n"), Step::Read(),
               Step::Send("354 go ahead\r\n"), Step::ReadUntil("."), Step::Send("250 queued\r\n"), Step::Read(),
               Step::Send("500 what?\r\n")});
  CSmtpMessage m;
  m.From = "me@x.org";
  m.Subject = "s";
  m.Body = "body";
  m.AddRecipient("no@x.org");
  CSmtpConnection smtp("127.0.0.1", server.Port(), ShortLimits());
  ASSERT_TRUE(smtp.Connect()) << smtp.GetLastError();
  EXPECT_TRUE(smtp.Send(m)) << smtp.GetLastError();
  EXPECT_FALSE(smtp.Disconnect());
  EXPECT_EQ(smtp.GetLastError(), "500:SMTP server didn't terminate session");
  EXPECT_FALSE(smtp.IsConnected());
  const auto lines = server.Lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], "MAIL From: <me@x.org>");
  EXPECT_EQ(lines[2], "RCPT TO: <no@x.org>");
  EXPECT_EQ(lines[3], "DATA");
  // The body got its CR LF, and an empty line stands before the end-of-data line.
  EXPECT_EQ(lines[lines.size() - 4], "body");
  EXPECT_EQ(lines[lines.size() - 3], "");
  EXPECT_EQ(lines[lines.size() - 2], ".");
  EXPECT_EQ(lines.back(), "QUIT");
}

TEST(SmtpFakeServerTest, FailuresAndTheirTexts) {
  {
    CSmtpConnection smtp("127.0.0.1", test::ClosedPort(), ShortLimits());
    CSmtpMessage m;
    EXPECT_FALSE(smtp.Send(m));
    EXPECT_EQ(smtp.GetLastError(), "Must be connected");
    EXPECT_TRUE(smtp.Disconnect());
    EXPECT_FALSE(smtp.Connect());
    EXPECT_EQ(smtp.GetLastError(), "Unable to connect to server");
  }
  {
    test::DialogueServer server;
    server.Play({Step::Send("554 go away\r\n")});
    CSmtpConnection smtp("127.0.0.1", server.Port(), ShortLimits());
    EXPECT_FALSE(smtp.Connect());
    EXPECT_EQ(smtp.GetLastError(), "Server didn't respond.");
    EXPECT_EQ(smtp.LastReply(), "554 go away\r\n");
  }
  {
    // A server that never greets: the idle time-out ends the wait.
    test::DialogueServer server;
    server.Play({Step::Pause(700ms)});
    NetLimits limits = ShortLimits();
    limits.idleTimeout = 200ms;
    CSmtpConnection smtp("127.0.0.1", server.Port(), limits);
    EXPECT_FALSE(smtp.Connect());
    EXPECT_EQ(smtp.GetLastError(), "Server didn't respond.");
  }
  {
    test::DialogueServer server;
    server.Play({Step::Send("220 hi\r\n"), Step::Read(), Step::Send("250 ok\r\n"), Step::Read(),
                 Step::Send("221 bye\r\n")});
    CSmtpConnection smtp("127.0.0.1", server.Port(), ShortLimits());
    ASSERT_TRUE(smtp.Connect());
    CSmtpMessage m;
    EXPECT_FALSE(smtp.Send(m));
    EXPECT_EQ(smtp.GetLastError(), "No Recipients");
    EXPECT_TRUE(smtp.Disconnect());
    EXPECT_EQ(server.Lines().back(), "QUIT");
  }
}

TEST(SmtpFakeServerTest, DestructionOfAConnectedObjectSaysQuit) {
  test::DialogueServer server;
  server.Play({Step::Send("220 hi\r\n"), Step::Read(), Step::Send("250 ok\r\n"), Step::Read(),
               Step::Send("221 bye\r\n")});
  {
    CSmtpConnection smtp("127.0.0.1", server.Port(), ShortLimits());
    ASSERT_TRUE(smtp.Connect());
  }
  EXPECT_EQ(server.Lines().back(), "QUIT");
  EXPECT_TRUE(server.Finished());
}

}  // namespace
}  // namespace kv::net
