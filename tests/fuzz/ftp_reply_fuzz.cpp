// The FTP reply reader on any bytes, reply after reply as a control connection delivers them: no
// crash, every read stays within the reply limit, and a reply line never holds an LF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/net/ftp_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::net::MemoryByteSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string reply;
  int replyClass = 0;
  std::size_t before = 0;
  while (kv::net::ReadFtpReply(source, reply, replyClass)) {
    const std::size_t used = source.Consumed() - before;
    if (used == 0 || used > kv::net::kMaxFtpReplyBytes + kv::net::kMaxFtpLineBytes + 2) __builtin_trap();
    if (reply.size() > kv::net::kMaxFtpLineBytes || reply.find('\n') != std::string::npos) __builtin_trap();
    if (replyClass < -48 || replyClass > 207) __builtin_trap();
    before = source.Consumed();
  }
  return 0;
}
