// The HTTP answer reader and the line splitters on any bytes: no crash, the cap holds, and every
// line is non-empty, free of CR and does not start with "."; a body with a CR splits the same way
// whichever splitter reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/net/cddb_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kCap = 16 * 1024;
  kv::net::MemoryByteSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string body;
  const auto status = kv::net::ReadCddbAnswer(source, body, kCap);
  if (source.Consumed() > kCap || body.size() > source.Consumed()) __builtin_trap();
  if (status != kv::net::AnswerStatus::Complete) return 0;
  std::vector<std::string> lines, anyEnding;
  kv::net::SplitAnswerLines(body, lines);
  kv::net::SplitAnswerLinesAnyEnding(body, anyEnding);
  for (const auto* split : {&lines, &anyEnding})
    for (const auto& line : *split)
      if (line.empty() || line[0] == '.' || line.find('\r') != std::string::npos) __builtin_trap();
  if (body.find('\r') != std::string::npos && anyEnding != lines) __builtin_trap();
  if (body.find('\r') == std::string::npos)
    for (const auto& line : anyEnding)
      if (line.find('\n') != std::string::npos) __builtin_trap();
  return 0;
}
