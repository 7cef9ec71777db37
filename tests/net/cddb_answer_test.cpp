/*
 * Drives ReadCddbAnswer with in-memory byte sources and checks the status it returns, the body it
 * leaves and where it stops reading. The reader skips the HTTP header up to a blank line. It then
 * keeps a one-line answer up to its first line feed, or, when the second status digit is 1 or 2,
 * keeps data lines until a line that starts with a dot. The later tests check how SplitAnswerLines
 * and SplitAnswerLinesAnyEnding cut such a body into lines, always appending to the vector they
 * are given.
 */
#include "player/net/cddb_answer.h"

#include <gtest/gtest.h>

namespace kv::net {
namespace {

// A CR LF header that ends in a blank line, shared by most cases.
const std::string kHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

struct Case {
  const char* name;
  std::string answer;
  AnswerStatus status;
  std::string body;
  std::vector<std::string> lines;
};

TEST(CddbAnswerTest, ReadsAndSplitsAnswers) {
  const Case cases[] = {
      {"one line 200", kHeader + "200 rock 0c016602 Artist / Title\r\n", AnswerStatus::Complete,
       "200 rock 0c016602 Artist / Title\r", {"200 rock 0c016602 Artist / Title"}},
      {"header ended by LF LF", "HTTP/1.0 200 OK\nContent-Type: text/plain\n\n202 No match found\r\n",
       AnswerStatus::Complete, "202 No match found\r", {"202 No match found"}},
      {"CR between the line feeds", "HTTP/1.0 200 OK\n\r\n200 x\r\n", AnswerStatus::Complete, "200 x\r", {"200 x"}},
      {"211 multi-line", kHeader + "211 close matches found\r\nrock 1 A / B\r\nblues 2 C / D\r\n.\r\n",
       AnswerStatus::Complete, "211 close matches found\r\nrock 1 A / B\r\nblues 2 C / D\r\n",
       {"211 close matches found", "rock 1 A / B", "blues 2 C / D"}},
      {"second digit 2 is multi-line too", kHeader + "320 OK, input\r\nline\r\n.\r\n", AnswerStatus::Complete,
       "320 OK, input\r\nline\r\n", {"320 OK, input", "line"}},
      {"second digit 3 is one line", kHeader + "530 error\r\nmore\r\n.\r\n", AnswerStatus::Complete, "530 error\r",
       {"530 error"}},
      {"data line starting with a dot ends early", kHeader + "210 ok\r\nA\r\n.hidden\r\nB\r\n.\r\n",
       AnswerStatus::Complete, "210 ok\r\nA\r\n", {"210 ok", "A"}},
      {"body starting with LF is empty", kHeader + "\n200 x\r\n", AnswerStatus::Complete, "", {}},
      {"empty lines are dropped", kHeader + "210 ok\r\n\r\nA\r\n\r\n.\r\n", AnswerStatus::Complete,
       "210 ok\r\n\r\nA\r\n\r\n", {"210 ok", "A"}},
      {"HTML page with CR LF lines", "HTTP/1.0 404 Not Found\r\n\r\n<html>\r\n<body>x</body>\r\n</html>\r\n",
       AnswerStatus::Complete, "<html>\r", {"<html>"}},
      {"HTML page with LF lines gives no line", "HTTP/1.0 407 Auth\r\n\r\n<?xml version=\"1.0\" ?>\n<html>\n",
       AnswerStatus::Complete, "<?xml version=\"1.0\" ?>", {}},
      {"no header end", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n200 x\r\n", AnswerStatus::EndedEarly, "", {}},
      {"one-line answer cut before its LF", kHeader + "200 rock 0c01", AnswerStatus::EndedEarly, "200 rock 0c01", {}},
      {"multi-line answer without its dot", kHeader + "211 close\r\nrock 1 A\r\n", AnswerStatus::EndedEarly,
       "211 close\r\nrock 1 A\r\n", {}},
      {"nothing at all", "", AnswerStatus::EndedEarly, "", {}},
  };
  for (const auto& c : cases) {
    MemoryByteSource source(c.answer);
    // The body starts with stale text so that each case shows the reader replaces it, even when
    // the answer ends early.
    std::string body = "left over";
    EXPECT_EQ(ReadCddbAnswer(source, body, 1 << 20), c.status) << c.name;
    EXPECT_EQ(body, c.body) << c.name;
    // Lines are only checked for complete answers.
    if (c.status != AnswerStatus::Complete) continue;
    std::vector<std::string> lines;
    // SplitAnswerLines ends a line only at a CR, skips the LF after it and drops empty lines. An
    // LF-only body such as the second HTML page therefore yields no lines.
    SplitAnswerLines(body, lines);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(CddbAnswerTest, FirstByteIsDroppedBeforeTheHeaderCount) {
  // The first byte is never a line feed of the header: "\n\n" after it is still needed.
  MemoryByteSource source("\n\n200 x\r\n");
  std::string body;
  // The leading "\n" is the dropped byte, so only one line feed is left and the header never ends.
  EXPECT_EQ(ReadCddbAnswer(source, body, 100), AnswerStatus::EndedEarly);
  MemoryByteSource shifted("X\n\n200 x\r\n");
  EXPECT_EQ(ReadCddbAnswer(shifted, body, 100), AnswerStatus::Complete);
  EXPECT_EQ(body, "200 x\r");
}

TEST(CddbAnswerTest, StopsReadingAtTheTerminator) {
  const std::string answer = kHeader + "210 ok\r\nA\r\n.\r\nnot read";
  MemoryByteSource source(answer);
  std::string body;
  ASSERT_EQ(ReadCddbAnswer(source, body, 1 << 20), AnswerStatus::Complete);
  // Reading stops right after the terminating dot: the CR LF after it and "not read" stay in the
  // source.
  EXPECT_EQ(source.Consumed(), answer.find("\r\n.\r\n") + 3);
  const std::string oneLine = kHeader + "200 x\r\n200 y\r\n";
  MemoryByteSource second(oneLine);
  ASSERT_EQ(ReadCddbAnswer(second, body, 1 << 20), AnswerStatus::Complete);
  // "200 x\r\n" is 7 bytes: a one-line answer stops at its first LF, so "200 y" is never read.
  EXPECT_EQ(second.Consumed(), kHeader.size() + 7);
}

TEST(CddbAnswerTest, CapCountsHeaderAndBody) {
  const std::string answer = kHeader + "210 ok\r\n" + std::string(500, 'x') + "\r\n.\r\n";
  std::string body;
  MemoryByteSource exact(answer);
  // The reader never reads the final CR LF after the dot, so a cap 2 bytes below the full size is
  // exactly enough, and 1 byte less gives TooLarge.
  EXPECT_EQ(ReadCddbAnswer(exact, body, answer.size() - 2), AnswerStatus::Complete);
  MemoryByteSource small(answer);
  EXPECT_EQ(ReadCddbAnswer(small, body, answer.size() - 3), AnswerStatus::TooLarge);
  MemoryByteSource inHeader(answer);
  // A cap of 10 is reached inside the header, which shows that header bytes count against the cap.
  EXPECT_EQ(ReadCddbAnswer(inHeader, body, 10), AnswerStatus::TooLarge);
}

TEST(CddbAnswerTest, SourceFailureIsNotAnEnd) {
  class Failing : public ByteSource {
   public:
    Status Next(unsigned char& b) override {
      // This source reports Failed where a memory source would report its end.
      if (n_ == text_.size()) return Status::Failed;
      b = static_cast<unsigned char>(text_[n_++]);
      return Status::Ok;
    }

   private:
    std::string text_ = kHeader + "211 x\r\n";
    std::size_t n_ = 0;
  } source;
  std::string body;
  // The same bytes from a source that simply ended would give EndedEarly, since the 211 answer
  // lacks its dot.
  EXPECT_EQ(ReadCddbAnswer(source, body, 1 << 20), AnswerStatus::Failed);
}

TEST(CddbAnswerTest, SplitterAppendsToTheLinesItIsGiven) {
  std::vector<std::string> lines;
  SplitAnswerLines("200 first\r", lines);
  SplitAnswerLines("210 second\r\nA\r\n", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"200 first", "210 second", "A"}));
}

TEST(CddbAnswerTest, SplitterKeepsLoneLineFeedsAndDropsTextAfterTheLastCr) {
  std::vector<std::string> lines;
  // The lone LF stays inside "a\nb", and the "d" after the last CR is dropped.
  SplitAnswerLines("a\nb\r\nc\rd", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"a\nb", "c"}));
}

TEST(CddbAnswerTest, LfOnlyAnswersGiveTheSameLinesAsCrLfOnes) {
  struct Case {
    const char* name;
    std::string crlf;  // the answer as a CR LF server sends it
  };
  const Case cases[] = {
      {"one line 200", "HTTP/1.0 200 OK\r\n\r\n200 rock 0c016602 Artist / Title\r\n"},
      {"211 with an empty line", "HTTP/1.0 200 OK\r\n\r\n211 close\r\nrock 1 A / B\r\n\r\nblues 2 C / D\r\n.\r\n"},
      {"210 entry", "HTTP/1.0 200 OK\r\n\r\n210 rock 1 entry\r\n# xmcd\r\nDTITLE=A / B\r\nTTITLE0=x\\ny\r\n.\r\n"},
      {"202", "HTTP/1.0 200 OK\r\n\r\n202 No match found\r\n"},
  };
  for (const auto& c : cases) {
    std::string lf = c.crlf;
    // Erasing the CR of each CR LF pair gives the LF-only form of the same answer.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    std::vector<std::string> expected, got;
    std::string body;
    MemoryByteSource crlfSource(c.crlf), lfSource(lf);
    ASSERT_EQ(ReadCddbAnswer(crlfSource, body, 1 << 20), AnswerStatus::Complete) << c.name;
    // The body is reused; the next ReadCddbAnswer overwrites it.
    SplitAnswerLinesAnyEnding(body, expected);
    ASSERT_EQ(ReadCddbAnswer(lfSource, body, 1 << 20), AnswerStatus::Complete) << c.name;
    SplitAnswerLinesAnyEnding(body, got);
    // The check guards against both sides being empty, which would make the comparison pass
    // trivially.
    EXPECT_FALSE(expected.empty()) << c.name;
    EXPECT_EQ(got, expected) << c.name;
  }
}

TEST(CddbAnswerTest, AnyEndingSplitterKeepsCrLfBodiesAsTheyWereAndNeedsAStatusForLfOnes) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a CR anywhere: CR rules as before", "a\nb\r\nc\rd", {"a\nb", "c"}},
      {"LF alone, status first", "210 ok\nA\n.x\nB", {"210 ok", "A", "B"}},
      {"LF alone, no status: a proxy's page", "<?xml version=\"1.0\" ?>\n<html>\n", {}},
      {"two digits are no status", "20 x\ny", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    // The "kept" entry shows that lines are appended. If the body has any CR, it is split as
    // SplitAnswerLines would split it. Otherwise LF lines count only when the body starts with a
    // three-digit status: dot lines are dropped, and a last line without an LF is kept.
    std::vector<std::string> lines{"kept"};
    SplitAnswerLinesAnyEnding(c.body, lines);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, expected) << c.name;
  }
}

}  // namespace
}  // namespace kv::net
