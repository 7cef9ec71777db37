#pragma once
// The reader of an answer to an HTTP request in the CDDB style: the HTTP header is skipped
// without being examined, then the body is read by the CDDB rules (a status line, and for a
// status whose second digit is "1" or "2" data lines up to a line starting with "."), and the
// body is split into lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "player/net/byte_source.h"

namespace kv::net {

enum class AnswerStatus {
  Complete,
  EndedEarly,   // the stream ended before the answer did
  Failed,       // the source failed (time-out, error, abort)
  TooLarge,     // more than the allowed number of bytes without reaching the end
};

// Reads one answer from `in` into `body` (emptied first), reading at most `maxBytes` bytes:
//  - the first byte is dropped;
//  - the header ends at the first empty line, ended by CR LF or LF alone (a CR between line feeds
//    is ignored, any other byte restarts the count);
//  - the body is multi-line when its second byte is "1" or "2" (decided after its third byte);
//    a one-line body ends at its first LF (not kept, the CR before it is); a multi-line body ends
//    at a "." right after an LF (not kept; nothing after it is read).
// `body` holds what was read even when the answer is not complete.
AnswerStatus ReadCddbAnswer(ByteSource& in, std::string& body, std::size_t maxBytes);

// Appends the lines of `body` to `lines`: bytes other than CR make up a line, a CR ends it (an LF
// right after it is skipped); lines that are empty or start with "." are left out, and so is any
// text after the last CR.
void SplitAnswerLines(std::string_view body, std::vector<std::string>& lines);

// The lines of a body whatever its line ends. A body that holds a CR is split by SplitAnswerLines
// (CR LF answers come out exactly as that gives them). A body without any CR that begins with a
// status code (three digits) is a CDDB answer from a server that ends its lines with LF alone:
// each LF ends a line, and so does the end of the body (the LF of a one-line answer is not kept in
// it). Other text without a CR (a proxy's HTML page, say) gives no line, as SplitAnswerLines would
// give none. Empty lines and lines starting with "." are left out either way.
void SplitAnswerLinesAnyEnding(std::string_view body, std::vector<std::string>& lines);

}  // namespace kv::net
