// Lookups against our CDDB gateway script, reached as if it were the proxy so the site can be any
// name and every request is seen byte for byte.

#include "player/cddb/cddb_query.h"

#include <gtest/gtest.h>

#include "tests/cddb/cddb_test_util.h"

namespace kv::cddb {
namespace {

using test::CddbGateway;

// Records what it was offered and answers with a fixed choice.
class ScriptedChooser : public MatchChooser {
 public:
  // pick is an index into the offered lines. Index 0 is the server's status line, so 0 or an index
  // past the end makes Choose return an empty string, which the query treats as a cancelled
  // choice.
  explicit ScriptedChooser(int pick) : pick_(pick) {}
  std::string Choose(const std::vector<std::string>& lines) override {
    offered = lines;
    ++calls;
    // A non-empty forced string is returned as the choice, whatever was offered. Tests use it to
    // name entries the server lacks or lines it cannot parse.
    if (!forced.empty()) return forced;
    return pick_ > 0 && static_cast<std::size_t>(pick_) < lines.size() ? lines[static_cast<std::size_t>(pick_)] : "";
  }
  std::vector<std::string> offered;
  int calls = 0;
  std::string forced;

 private:
  int pick_;
};

// The two-track disc of the examples: tracks at 0:02.00 and 3:10.37.
struct TwoTrackDisc {
  TwoTrackDisc() {
    // Offsets are in frames at 75 per second: 150 frames is 0:02.00, 14287 frames is 190 s plus 37
    // frames, or 3:10.37, and the lead-out 30150 is 402 s. That matches the 402 s length given to
    // the gateway entries below.
    test::FillDisc(disc, {150, 14287}, 30150);
    disc.Artist = "Before";
    for (auto& t : disc.Tracks) t.Title = "kept";
  }
  std::string Id() const { return test::IdText(disc.CddbId); }
  // These are the values a lookup must leave alone when it does not succeed: the artist, the first
  // track title, Modified and CddbServer.
  void ExpectUnchanged() const {
    EXPECT_EQ(disc.Artist, "Before");
    EXPECT_EQ(disc.Tracks[0].Title, "kept");
    EXPECT_EQ(disc.Modified, 0);
    EXPECT_TRUE(disc.CddbServer.empty());
  }
  db::CDisqueObject disc;
};

// The second '=' in TTITLE0 must stay in the title, and "\n" inside TTITLE1 is an escape that the
// fill turns into CR LF.
const std::string kTwoTrackFields =
    "DTITLE=the artist / the title\nTTITLE0=First = one\nTTITLE1=Second\\nline\nEXTD=notes\nEXTT1=more\n";

TEST(CddbCommandTest, QueryAndReadCommands) {
  TwoTrackDisc d;
  d.disc.DiscLength = 400;
  char upper[16];
  std::snprintf(upper, sizeof upper, "%08X", static_cast<std::uint32_t>(d.disc.CddbId));
  // The query command is the upper-case, zero-padded 8-digit id, the track count, each track
  // offset, then DiscLength, which is set to 400 just above. An empty disc gives a zero id, zero
  // tracks and zero length.
  EXPECT_EQ(FormatQueryCommand(d.disc), std::string("cddb query ") + upper + " 2 150 14287 400");
  db::CDisqueObject empty;
  EXPECT_EQ(FormatQueryCommand(empty), "cddb query 00000000 0 0");

  std::string category;
  std::uint32_t id = 0;
  // A match line starts with a category and a hex id. Anything after the id is ignored.
  ASSERT_TRUE(ParseMatch("rock 0c016602 Artist / Title", category, id));
  EXPECT_EQ(category, "rock");
  EXPECT_EQ(id, 0x0C016602u);
  // The read command always writes the id as 8 upper-case hex digits, so 0x0C016602 keeps its
  // leading zero.
  EXPECT_EQ(FormatReadCommand(category, id), "cddb read rock 0C016602");
  // Leading spaces, a tab between the fields and a 0x prefix on the id are all accepted.
  ASSERT_TRUE(ParseMatch("  jazz\t0xabc", category, id));
  EXPECT_EQ(id, 0xABCu);
  // A line fails to parse when the id is missing or is not hex, and an empty line fails too.
  EXPECT_FALSE(ParseMatch("rock", category, id));
  EXPECT_FALSE(ParseMatch("rock zz", category, id));
  EXPECT_FALSE(ParseMatch("", category, id));
}

TEST(CddbQueryTest, ExactMatchFillsTheRecordAndSendsExactRequests) {
  TwoTrackDisc d;
  CddbGateway gateway;
  gateway.AddEntry("rock", d.Id(), test::Entry({150, 14287}, 402, kTwoTrackFields));
  ASSERT_TRUE(gateway.Start()) << gateway.Log();
  CddbServer server = test::ThroughGateway(gateway);
  server.http.hello = net::HelloIdentity{"jane.doe", "mail.example.org"};
  // Pick 1 would choose the first close match, but an exact match must skip the chooser, as the
  // zero call count below shows.
  ScriptedChooser chooser(1);

  EXPECT_EQ(CddbQueryDisc(d.disc, server, chooser), CddbQueryResult::Success) << gateway.Log();
  EXPECT_EQ(chooser.calls, 0);
  // DTITLE is split at " / " into artist and title, and the first letter of each is made upper
  // case.
  EXPECT_EQ(d.disc.Artist, "The artist");
  EXPECT_EQ(d.disc.Title, "The title");
  EXPECT_EQ(d.disc.Tracks[0].Title, "First = one");
  EXPECT_EQ(d.disc.Tracks[1].Title, "Second\r\nline");
  EXPECT_EQ(d.disc.Tracks[1].ExtendedData, "more");
  EXPECT_EQ(d.disc.ExtendedData, "notes");
  EXPECT_EQ(d.disc.Revision, 2);
  EXPECT_EQ(d.disc.Category, "rock");
  EXPECT_EQ(d.disc.CddbServer, "cddb.test");
  // A successful fill sets Modified to 1, records the site name, and stamps a non-zero CddbDate.
  EXPECT_EQ(d.disc.Modified, 1);
  EXPECT_NE(d.disc.CddbDate, 0);

  char upper[16];
  std::snprintf(upper, sizeof upper, "%08X", static_cast<std::uint32_t>(d.disc.CddbId));
  const auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Both requests go to the proxy as absolute-URL HTTP/1.0 GETs. Spaces in the command become '+',
  // and the hello parameter carries user, host, client name and version, followed by proto=1. The
  // query is sent first and the read second.
  EXPECT_EQ(requests[0], std::string("GET http://cddb.test/~cddb/cddb.cgi?cmd=cddb+query+") + upper +
                             "+2+150+14287+" + std::to_string(d.disc.DiscLength) + "+&hello=jane.doe+mail.example.org+kv-cdplayer+2.1&proto=1 HTTP/1.0"
                             "\r\n\r\n\n");
  EXPECT_EQ(requests[1], std::string("GET http://cddb.test/~cddb/cddb.cgi?cmd=cddb+read+rock+") + upper +
                             "+&hello=jane.doe+mail.example.org+kv-cdplayer+2.1&proto=1 HTTP/1.0\r\n\r\n\n");
}

TEST(CddbQueryTest, HeadersEndedByLineFeedsAlone) {
  TwoTrackDisc d;
  CddbGateway gateway;
  gateway.AddEntry("rock", d.Id(), test::Entry({150, 14287}, 402, kTwoTrackFields));
  // With lfHeader set, the gateway ends its header lines with a line feed alone, and the body must
  // still be found and parsed.
  ASSERT_TRUE(gateway.Start({}, 0, /*lfHeader=*/true)) << gateway.Log();
  ScriptedChooser chooser(1);
  EXPECT_EQ(CddbQueryDisc(d.disc, test::ThroughGateway(gateway), chooser), CddbQueryResult::Success);
  EXPECT_EQ(d.disc.Tracks[1].Title, "Second\r\nline");
}

TEST(CddbQueryTest, CloseMatchesGoThroughTheChooser) {
  TwoTrackDisc d;
  CddbGateway gateway;
  gateway.AddEntry("blues", "aaaa0002", test::Entry({150, 14000}, 398, "DTITLE=Blue / One\nTTITLE0=b0\n"));
  gateway.AddEntry("jazz", "bbbb0002", test::Entry({150, 14300}, 401, "DTITLE=Jazz / Two\nTTITLE0=j0\n"));
  gateway.AddEntry("rock", "cccc0002", test::Entry({150, 15000}, 405, "DTITLE=Rock / Three\nTTITLE0=r0\n"));
  // The misc entry has three tracks, so it is not offered for the two-track disc even though its
  // length is close.
  gateway.AddEntry("misc", "dddd0003", test::Entry({150, 15000, 20000}, 400, "DTITLE=Not / Offered\n"));
  ASSERT_TRUE(gateway.Start()) << gateway.Log();

  // Offered lines are the 211 status line followed by the matches in the order shown, blues then
  // jazz then rock, so pick 2 chooses jazz.
  ScriptedChooser second(2);
  EXPECT_EQ(CddbQueryDisc(d.disc, test::ThroughGateway(gateway), second), CddbQueryResult::Success);
  ASSERT_EQ(second.offered.size(), 4u);
  EXPECT_EQ(second.offered[0].substr(0, 4), "211 ");
  EXPECT_EQ(MatchEntryText(second.offered[1]), "Blue / One");
  EXPECT_EQ(MatchEntryText(second.offered[3]), "Rock / Three");
  EXPECT_EQ(d.disc.Artist, "Jazz");
  EXPECT_EQ(d.disc.Tracks[0].Title, "j0");
  EXPECT_EQ(d.disc.Category, "jazz");
  // The read uses the chosen line's category and its id in upper case.
  EXPECT_NE(gateway.Requests().back().find("cmd=cddb+read+jazz+BBBB0002+"), std::string::npos);

  TwoTrackDisc untouched;
  ScriptedChooser cancel(0);
  // Pick 0 returns an empty choice, so the lookup is Cancelled and the disc is left as it was.
  EXPECT_EQ(CddbQueryDisc(untouched.disc, test::ThroughGateway(gateway), cancel), CddbQueryResult::Cancelled);
  untouched.ExpectUnchanged();
  // Three requests are the first query, its read and the second query, so no read followed the
  // cancelled choice.
  EXPECT_EQ(gateway.Requests().size(), 3u) << "no read after a cancelled choice";
}

// A 202 answer, an HTML page in place of the query answer, and a 401 from a read of an entry the
// server lacks all count as NoMatch. None of them may touch the disc.
TEST(CddbQueryTest, AnswersThatAreNoMatch) {
  struct Case {
    const char* name;
    std::vector<std::string> faults;
    std::string forcedChoice;
  } cases[] = {
      {"202 no match", {}, ""},
      {"HTML error page of the server", {"html-error:query"}, ""},
      {"read answers 401", {}, "rock 12345678 Someone / Else"},
  };
  for (const auto& c : cases) {
    TwoTrackDisc d;
    CddbGateway gateway;
    if (!c.forcedChoice.empty()) {
      // Two close matches, and a choice naming an entry the server does not have.
      gateway.AddEntry("rock", "aaaa0002", test::Entry({150, 14000}, 398, "DTITLE=A / B\n"));
      gateway.AddEntry("jazz", "bbbb0002", test::Entry({150, 14000}, 398, "DTITLE=C / D\n"));
    }
    ASSERT_TRUE(gateway.Start(c.faults)) << gateway.Log();
    ScriptedChooser chooser(1);
    chooser.forced = c.forcedChoice;
    EXPECT_EQ(CddbQueryDisc(d.disc, test::ThroughGateway(gateway), chooser), CddbQueryResult::NoMatch) << c.name;
    d.ExpectUnchanged();
  }
}

TEST(CddbQueryTest, BrokenExchangesFailAndLeaveTheRecord) {
  struct Case {
    const char* name;
    std::vector<std::string> faults;
  } cases[] = {
      {"query closed early", {"early-close:query"}},
      {"read closed early", {"early-close:read"}},
      {"read header never ends", {"no-header-end:read"}},
      {"read HTML page", {"html-error:read"}},
      {"read endless", {"endless-body:read"}},
      {"read stalls", {"stall:read"}},
  };
  for (const auto& c : cases) {
    TwoTrackDisc d;
    CddbGateway gateway;
    gateway.AddEntry("rock", d.Id(), test::Entry({150, 14287}, 402, kTwoTrackFields));
    ASSERT_TRUE(gateway.Start(c.faults)) << gateway.Log();
    CddbServer server = test::ThroughGateway(gateway);
    // The short idle timeout ends the stall case quickly, and the 256 KiB answer limit stops the
    // endless body.
    server.http.limits.idleTimeout = std::chrono::milliseconds(500);
    server.http.limits.maxAnswerBytes = 256 * 1024;
    ScriptedChooser chooser(1);
    EXPECT_EQ(CddbQueryDisc(d.disc, server, chooser), CddbQueryResult::Failed) << c.name;
    d.ExpectUnchanged();
  }

  // With no gateway at all, a refused connection is also reported as Failed.
  TwoTrackDisc d;
  cddb::CddbServer nowhere;
  nowhere.site = "cddb.test";
  nowhere.http.proxy = {true, "127.0.0.1", test::ClosedPort()};
  ScriptedChooser chooser(1);
  EXPECT_EQ(CddbQueryDisc(d.disc, nowhere, chooser), CddbQueryResult::Failed);
  d.ExpectUnchanged();
}

TEST(CddbQueryTest, CancelFlagStopsBeforeTheRead) {
  TwoTrackDisc d;
  CddbGateway gateway;
  gateway.AddEntry("rock", d.Id(), test::Entry({150, 14287}, 402, kTwoTrackFields));
  ASSERT_TRUE(gateway.Start()) << gateway.Log();
  std::atomic<bool> cancel{true};
  CddbQueryHooks hooks;
  // The lookup checks this flag while it runs. Setting it before the call stops the query at its
  // first wait.
  hooks.cancel = &cancel;
  ScriptedChooser chooser(1);
  // The flag is already set: the query exchange is abandoned at its first wait (on loopback the
  // connect), so no lookup happens.
  EXPECT_EQ(CddbQueryDisc(d.disc, test::ThroughGateway(gateway), chooser, hooks), CddbQueryResult::Cancelled);
  d.ExpectUnchanged();

  // Set while the read is about to start: the query went out, the read did not.
  cancel = false;
  bool readAnnounced = false;
  // beforeRead runs just before the read is sent, so setting the flag there cancels the read while
  // the query has already been answered.
  hooks.beforeRead = [&] {
    readAnnounced = true;
    cancel = true;
  };
  EXPECT_EQ(CddbQueryDisc(d.disc, test::ThroughGateway(gateway), chooser, hooks), CddbQueryResult::Cancelled);
  EXPECT_TRUE(readAnnounced);
  d.ExpectUnchanged();
  // No recorded request may contain a read command in either attempt.
  for (const auto& request : gateway.Requests()) EXPECT_EQ(request.find("cddb+read"), std::string::npos);
}

// Sets the cancel flag while the close matches are on show, then picks one.
class CancellingChooser : public MatchChooser {
 public:
  explicit CancellingChooser(std::atomic<bool>& cancel) : cancel_(cancel) {}
  // Returns the first match after the status line, but raises the cancel flag first. The lookup
  // must notice the flag before sending the read.
  std::string Choose(const std::vector<std::string>& lines) override {
    cancel_ = true;
    return lines.size() > 1 ? lines[1] : "";
  }

 private:
  std::atomic<bool>& cancel_;
};

TEST(CddbQueryTest, CancelBetweenQueryAndReadSendsNoRead) {
  TwoTrackDisc d;
  CddbGateway gateway;
  gateway.AddEntry("rock", "aaaa0002", test::Entry({150, 14000}, 398, "DTITLE=A / B\n"));
  gateway.AddEntry("jazz", "bbbb0002", test::Entry({150, 14000}, 398, "DTITLE=C / D\n"));
  ASSERT_TRUE(gateway.Start()) << gateway.Log();
  std::atomic<bool> cancel{false};
  CddbQueryHooks hooks;
  hooks.cancel = &cancel;
  bool readAnnounced = false;
  hooks.beforeRead = [&] { readAnnounced = true; };
  CancellingChooser chooser(cancel);
  EXPECT_EQ(CddbQueryDisc(d.disc, test::ThroughGateway(gateway), chooser, hooks), CddbQueryResult::Cancelled);
  // The flag is checked before beforeRead is called, so the hook never runs.
  EXPECT_FALSE(readAnnounced);
  d.ExpectUnchanged();
  ASSERT_EQ(gateway.Requests().size(), 1u);
  EXPECT_NE(gateway.Requests()[0].find("cmd=cddb+query+"), std::string::npos);
}

TEST(CddbQueryTest, CancelAfterTheFillKeepsTheRecord) {
  TwoTrackDisc d;
  CddbGateway gateway;
  gateway.AddEntry("rock", d.Id(), test::Entry({150, 14287}, 402, kTwoTrackFields));
  ASSERT_TRUE(gateway.Start()) << gateway.Log();
  std::atomic<bool> cancel{false};
  CddbQueryHooks hooks;
  hooks.cancel = &cancel;
  // afterFill runs once the disc has been filled. A cancel raised there still reports Cancelled
  // but does not undo the fill, as the checks below show.
  hooks.afterFill = [&] { cancel = true; };
  ScriptedChooser chooser(1);
  EXPECT_EQ(CddbQueryDisc(d.disc, test::ThroughGateway(gateway), chooser, hooks), CddbQueryResult::Cancelled);
  EXPECT_EQ(d.disc.Category, "rock");
  EXPECT_EQ(d.disc.Modified, 1);
  EXPECT_EQ(d.disc.CddbServer, "cddb.test");
  EXPECT_EQ(d.disc.Tracks[0].Title, "First = one");
  EXPECT_NE(gateway.Requests().back().find("cmd=cddb+read+rock+"), std::string::npos);
}

TEST(CddbQueryTest, LfOnlyAnswersFillTheRecordAsCrLfOnesDo) {
  struct Filled {
    CddbQueryResult result;
    std::string artist, title, extended, first, second;
    std::vector<std::string> offered;
  };
  // Runs one lookup and copies out the filled fields and the offered lines, either for an exact
  // match or for two close matches where pick 1 reads the blues entry.
  auto lookUp = [](const std::vector<std::string>& faults, bool closeMatches) {
    TwoTrackDisc d;
    CddbGateway gateway;
    if (closeMatches) {
      gateway.AddEntry("blues", "aaaa0002", test::Entry({150, 14000}, 398, kTwoTrackFields));
      gateway.AddEntry("jazz", "bbbb0002", test::Entry({150, 14300}, 401, "DTITLE=Jazz / Two\nTTITLE0=j0\n"));
    } else {
      gateway.AddEntry("rock", d.Id(), test::Entry({150, 14287}, 402, kTwoTrackFields));
    }
    EXPECT_TRUE(gateway.Start(faults)) << gateway.Log();
    ScriptedChooser chooser(1);
    Filled f;
    f.result = CddbQueryDisc(d.disc, test::ThroughGateway(gateway), chooser);
    f.artist = d.disc.Artist;
    f.title = d.disc.Title;
    f.extended = d.disc.ExtendedData;
    f.first = d.disc.Tracks[0].Title;
    f.second = d.disc.Tracks[1].Title;
    f.offered = chooser.offered;
    return f;
  };
  // Each path is run once with CRLF answers and once with the lf-only fault, and the LF results
  // must equal the CRLF ones field by field.
  for (const bool closeMatches : {false, true}) {
    const Filled crlf = lookUp({}, closeMatches);
    const Filled lf = lookUp({"lf-only"}, closeMatches);
    ASSERT_EQ(crlf.result, CddbQueryResult::Success);
    EXPECT_EQ(lf.result, CddbQueryResult::Success) << closeMatches;
    EXPECT_EQ(lf.artist, "The artist");
    EXPECT_EQ(lf.title, crlf.title);
    EXPECT_EQ(lf.extended, "notes");
    EXPECT_EQ(lf.first, "First = one");
    EXPECT_EQ(lf.second, "Second\r\nline") << "the escape still gives CR LF";
    EXPECT_EQ(lf.offered, crlf.offered);
  }
}

TEST(CddbQueryTest, AnEntryWithoutAnyTitleIsNeverSuccess) {
  struct Case {
    const char* name;
    std::string fields;
    CddbQueryResult result;
  };
  // An entry fills the disc only when at least one title has printable text: a disc title, or a
  // title of a track the disc has. Blank, control-only or out-of-range titles fail, and the reason
  // quotes the 210 answer.
  const Case cases[] = {
      {"no title lines", "EXTD=only notes\nEXTT0=more\n", CddbQueryResult::Failed},
      {"blank titles", "DTITLE=  \nTTITLE0=\nTTITLE1= \n", CddbQueryResult::Failed},
      {"titles of tracks the disc does not have", "TTITLE5=far away\n", CddbQueryResult::Failed},
      {"control bytes only", std::string("DTITLE=\x01\x02\nTTITLE0=\x7F\n"), CddbQueryResult::Failed},
      {"one track title is enough", "TTITLE1=Second\n", CddbQueryResult::Success},
      {"a disc title is enough", "DTITLE=Band / Album\n", CddbQueryResult::Success},
  };
  for (const Case& c : cases) {
    TwoTrackDisc d;
    CddbGateway gateway;
    gateway.AddEntry("rock", d.Id(), test::Entry({150, 14287}, 402, c.fields));
    ASSERT_TRUE(gateway.Start()) << gateway.Log();
    ScriptedChooser chooser(1);
    // The reason starts with a non-empty string so the test shows that success clears it.
    std::string why = "left over";
    CddbQueryHooks hooks;
    hooks.failureReason = &why;
    EXPECT_EQ(CddbQueryDisc(d.disc, test::ThroughGateway(gateway), chooser, hooks), c.result) << c.name;
    if (c.result == CddbQueryResult::Success) {
      EXPECT_EQ(why, "") << c.name;
    } else {
      EXPECT_EQ(why.rfind("the entry holds no title: the server answered \"210 rock ", 0), 0u) << c.name << ": " << why;
      d.ExpectUnchanged();
    }
  }
}

TEST(CddbQueryTest, EveryFailureSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> faults;
    std::string forcedChoice;
    CddbQueryResult result;
    // PORT is replaced with the gateway's port before comparing, since that port is only known
    // once the gateway has started.
    std::string reason;  // with PORT for the gateway's port
  };
  const Case cases[] = {
      {"query closed early", {"early-close:query"}, "", CddbQueryResult::Failed,
       "the query failed: 127.0.0.1:PORT closed the connection before the answer ended"},
      {"read stalls", {"stall:read"}, "", CddbQueryResult::Failed,
       "the read failed: no answer from 127.0.0.1:PORT: timed out after 0.5 s"},
      {"no match", {}, "", CddbQueryResult::NoMatch, "no match: the server answered \"202 No match found\""},
      {"HTML page for the query", {"html-error:query"}, "", CddbQueryResult::NoMatch,
       "no match: the server answered \"<html>\""},
      {"HTML page for the read", {"html-error:read"}, "", CddbQueryResult::Failed,
       "the read is not understood: the server answered \"<html>\""},
      {"read 401", {}, "rock 12345678 Someone / Else", CddbQueryResult::NoMatch,
       "no entry: the server answered \"401 rock 12345678 No such CD entry in database.\""},
      {"match not understood", {}, "rock zz", CddbQueryResult::Failed,
       "the server's match \"rock zz\" is not understood"},
      {"choice cancelled", {}, "", CddbQueryResult::Cancelled, "no match was chosen"},
  };
  for (const Case& c : cases) {
    TwoTrackDisc d;
    CddbGateway gateway;
    // Cases that need a choice get two close entries. The plain no-match case gets no entry at
    // all, so the server answers 202. Every other case gets the exact entry so the fault hits the
    // intended exchange.
    const bool choice = !c.forcedChoice.empty() || c.result == CddbQueryResult::Cancelled;
    if (choice) {
      gateway.AddEntry("rock", "aaaa0002", test::Entry({150, 14000}, 398, "DTITLE=A / B\n"));
      gateway.AddEntry("jazz", "bbbb0002", test::Entry({150, 14000}, 398, "DTITLE=C / D\n"));
    } else if (c.result != CddbQueryResult::NoMatch || !c.faults.empty()) {
      gateway.AddEntry("rock", d.Id(), test::Entry({150, 14287}, 402, kTwoTrackFields));
    }
    ASSERT_TRUE(gateway.Start(c.faults)) << gateway.Log();
    CddbServer server = test::ThroughGateway(gateway);
    server.http.limits.idleTimeout = std::chrono::milliseconds(500);
    // The cancelled case uses pick 0 so the chooser returns an empty choice, and that failure is
    // reported as "no match was chosen".
    ScriptedChooser chooser(c.result == CddbQueryResult::Cancelled ? 0 : 1);
    chooser.forced = c.forcedChoice;
    std::string why;
    CddbQueryHooks hooks;
    hooks.failureReason = &why;
    EXPECT_EQ(CddbQueryDisc(d.disc, server, chooser, hooks), c.result) << c.name;
    std::string reason = c.reason;
    if (const auto at = reason.find("PORT"); at != std::string::npos) reason.replace(at, 4, std::to_string(gateway.Port()));
    EXPECT_EQ(why, reason) << c.name;
    d.ExpectUnchanged();
  }

  TwoTrackDisc d;
  CddbServer nowhere;
  nowhere.site = "cddb.test";
  const int port = test::ClosedPort();
  nowhere.http.proxy = {true, "127.0.0.1", port};
  ScriptedChooser chooser(1);
  std::string why;
  CddbQueryHooks hooks;
  hooks.failureReason = &why;
  EXPECT_EQ(CddbQueryDisc(d.disc, nowhere, chooser, hooks), CddbQueryResult::Failed);
  // A refused connection is reported against the query with the proxy address and port it tried.
  EXPECT_EQ(why, "the query failed: cannot connect to 127.0.0.1:" + std::to_string(port) + ": connection refused");
}

TEST(CddbQueryTest, RealEntryEndToEnd) {
  // The 15-track entry, looked up from its own table of contents.
  db::CDisqueObject disc;
  // Fifteen track offsets and a 3541 s lead-out, given in frames as 3541 × 75.
  test::FillDisc(disc,
                 {150, 21052, 43715, 58057, 71430, 92865, 117600, 131987, 150625, 163292, 181490, 195685, 210197,
                  233230, 249257},
                 3541 * 75);
  // The id computed from this table of contents must match the fixture's id before the lookup is
  // worth running.
  ASSERT_EQ(test::IdText(disc.CddbId), "d50dd30f");
  CddbGateway gateway;
  gateway.AddFixture("reggae", "d50dd30f", "xmcd/netcddb_CDDB_record.xmcd");
  ASSERT_TRUE(gateway.Start()) << gateway.Log();
  ScriptedChooser chooser(1);
  ASSERT_EQ(CddbQueryDisc(disc, test::ThroughGateway(gateway), chooser), CddbQueryResult::Success);
  EXPECT_EQ(disc.Artist, "Various");
  EXPECT_EQ(disc.Title, "Ska Island");
  // Tracks are numbered from 0, so index 11 is the twelfth track of the fixture.
  EXPECT_EQ(disc.Tracks[11].Title, "Shame and Scandal In The Family");
  EXPECT_EQ(disc.Revision, 3);
  EXPECT_EQ(disc.Category, "reggae");
}

}  // namespace
}  // namespace kv::cddb
