/*
 * Reads FTP control replies from a ByteSource. ReadFtpReply reads each line with ReadFtpLine and
 * uses FtpReplyCode to find the closing line of a multi-line reply by its opening code.
 */
#include "player/net/ftp_reply.h"

namespace kv::net {

bool ReadFtpLine(ByteSource& in, std::string& line) {
  line.clear();
  bool any = false;
  unsigned char byte = 0;
  for (;;) {
    const ByteSource::Status status = in.Next(byte);
    if (status == ByteSource::Status::Failed) return false;
    // The stream ending in mid-line returns the partial line; ending before any byte returns
    // false.
    if (status == ByteSource::Status::End) return any;
    any = true;
    if (byte == '\n') break;
    // The limit is checked before appending, so a line holds at most kMaxFtpLineBytes bytes, a
    // trailing CR included.
    if (line.size() >= kMaxFtpLineBytes) return false;
    line += static_cast<char>(byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

int FtpReplyCode(const std::string& line) {
  int code = -1;
  // At most nine digits are read, so the code cannot overflow an int.
  for (std::size_t i = 0; i < line.size() && i < 9 && line[i] >= '0' && line[i] <= '9'; ++i)
    code = (code < 0 ? 0 : code * 10) + (line[i] - '0');
  return code;
}

bool ReadFtpReply(ByteSource& in, std::string& reply, int& replyClass) {
  std::string line;
  if (!ReadFtpLine(in, line)) return false;
  // Example: "230 Logged in" gives class 2.
  replyClass = line.empty() ? 0 : static_cast<unsigned char>(line[0]) - '0';
  reply = line;
  if (line.size() < 4 || line[3] != '-') return true;
  const int code = FtpReplyCode(line);
  std::size_t total = line.size();
  for (;;) {
    if (!ReadFtpLine(in, line)) return false;
    // The 2 counts the CR LF taken off each line.
    total += line.size() + 2;
    if (total > kMaxFtpReplyBytes) return false;
    // Example: "211-Features" ends at "211 End"; a "211-x" or "212 y" line between them is just
    // text.
    if (line.size() >= 4 && line[3] == ' ' && FtpReplyCode(line) == code) {
      reply = line;
      return true;
    }
  }
}

}  // namespace kv::net
