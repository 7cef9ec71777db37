#pragma once
// The reader of FTP control replies: CR LF lines, and multi-line replies that open with "NNN-" and
// end with the first line "NNN " of the same code. Bounded: a line longer than kMaxFtpLineBytes or a
// reply longer than kMaxFtpReplyBytes fails instead of growing.

#include <cstddef>
#include <string>

#include "player/net/byte_source.h"

namespace kv::net {

inline constexpr std::size_t kMaxFtpLineBytes = 4096;
inline constexpr std::size_t kMaxFtpReplyBytes = 64 * 1024;

// One line without its LF (and without the CR before it). False on a failed source, at the end of
// the stream before any byte, or past the line limit. A last line without LF is returned as it is.
bool ReadFtpLine(ByteSource& in, std::string& line);

// One whole reply: `reply` is its last line (the only line of a one-line reply), `replyClass` the
// first character of its first line minus "0" (0 for an empty line). False when a line could not be
// read or the reply grew past the limit.
bool ReadFtpReply(ByteSource& in, std::string& reply, int& replyClass);

// The number at the start of a reply line (its leading digits), -1 without one.
int FtpReplyCode(const std::string& line);

}  // namespace kv::net
