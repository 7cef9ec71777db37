/*
 * Reads a CDDB-style HTTP answer byte by byte from a ByteSource and splits its body into lines.
 * ReadCddbAnswer drops the first byte, counts line feeds to skip the header, then reads the status
 * line, and for a multi-line status the data lines up to a "." after an LF. Every byte read,
 * header bytes included, counts against maxBytes. SplitAnswerLinesAnyEnding picks the CR-based
 * splitter or an LF splitter, depending on whether the body holds a CR.
 */
#include "player/net/cddb_answer.h"

namespace kv::net {

AnswerStatus ReadCddbAnswer(ByteSource& in, std::string& body, std::size_t maxBytes) {
  body.clear();
  std::size_t count = 0;
  unsigned char c = 0;
  // Reads the next byte within the cap; the status to return when there is none.
  auto next = [&](AnswerStatus& stop) {
    // The cap is checked before each read, so exactly maxBytes bytes can be taken. The call after
    // that gives TooLarge even when the source has no more bytes.
    if (count >= maxBytes) {
      stop = AnswerStatus::TooLarge;
      return false;
    }
    switch (in.Next(c)) {
      case ByteSource::Status::Ok:
        ++count;
        return true;
      case ByteSource::Status::End:
        stop = AnswerStatus::EndedEarly;
        return false;
      case ByteSource::Status::Failed:
        break;
    }
    stop = AnswerStatus::Failed;
    return false;
  };

  AnswerStatus stop = AnswerStatus::Complete;
  if (!next(stop)) return stop;  // the first byte is dropped

  int lineFeeds = 0;
  // Example: for "...OK\r\n\r\n" the first LF counts 1, the CR is ignored, and the second LF
  // counts 2 and ends the header. For "a\nb\n" the "b" resets the count to 0.
  while (lineFeeds < 2) {
    if (!next(stop)) return stop;
    if (c == '\n')
      ++lineFeeds;
    else if (c != '\r')
      lineFeeds = 0;
  }

  bool multiLine = false;
  bool afterLineFeed = false;
  for (;;) {
    if (!next(stop)) return stop;
    if (multiLine) {
      if (afterLineFeed && c == '.') return AnswerStatus::Complete;
      afterLineFeed = c == '\n';
      body += static_cast<char>(c);
      continue;
    }
    if (c == '\n') return AnswerStatus::Complete;
    body += static_cast<char>(c);
    // Example: at body "210" the second byte is "1", so the body is multi-line; "200" stays a
    // one-line body.
    if (body.size() == 3 && (body[1] == '1' || body[1] == '2')) multiLine = true;
  }
}

void SplitAnswerLines(std::string_view body, std::vector<std::string>& lines) {
  std::string line;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c != '\r') {
      line += c;
      continue;
    }
    if (!line.empty() && line[0] != '.') lines.push_back(line);
    line.clear();
    // A CR as the very last byte ends the split without looking past the body.
    if (i + 1 == body.size()) break;
    if (body[i + 1] == '\n') ++i;
  }
}

void SplitAnswerLinesAnyEnding(std::string_view body, std::vector<std::string>& lines) {
  if (body.find('\r') != std::string_view::npos) {
    SplitAnswerLines(body, lines);
    return;
  }
  auto digit = [&](std::size_t i) { return i < body.size() && body[i] >= '0' && body[i] <= '9'; };
  // A body without a leading status code appends nothing at all.
  if (!digit(0) || !digit(1) || !digit(2)) return;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view line = body.substr(start, end - start);
    if (!line.empty() && line[0] != '.') lines.emplace_back(line);
    start = end + 1;
  }
}

}  // namespace kv::net
