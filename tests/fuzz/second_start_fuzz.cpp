// The bytes of one second-start connection, in the pieces the socket gives them: decoding never
// faults, keeps within the buffer and the fields' limits, and gives the same answer however the
// bytes are split.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "player/app/single_instance.h"

namespace {

bool Printable(const std::string& s) {
  for (char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::app;
  if (size == 0) return 0;
  // The first byte chooses the size of the pieces.
  const std::size_t piece = 1 + data[0] % 64;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  SecondStartDecoder whole;
  whole.Feed(bytes);
  SecondStartDecoder split;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    if (split.Feed(bytes.substr(at, piece))) break;
  const std::optional<SecondStart> a = whole.Finish();
  const std::optional<SecondStart> b = split.Finish();
  if (a.has_value() != b.has_value()) std::abort();
  if (!a) return 0;
  if (a->commandLine != b->commandLine || a->tooLong != b->tooLong || !(a->activation == b->activation)) std::abort();
  if (a->commandLine.size() >= SecondStartBuffer::kSize) std::abort();
  if (a->commandLine.find('\0') != std::string::npos) std::abort();
  for (const std::string* field : {&a->activation.xdgActivationToken, &a->activation.desktopStartupId})
    if (field->size() > kMaxActivationText || !Printable(*field)) std::abort();
  ParseCommandLine(a->commandLine);
  return 0;
}
