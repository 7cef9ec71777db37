// Command lines, as a second start hands them over: any bytes parse without fault, and a text fed
// through the second-start buffer is never longer than the buffer allows.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "player/app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::app;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CommandLineRequest request = ParseCommandLine(bytes);
  if (request.drive.size() > bytes.size() + 5 || request.databasePath.size() > bytes.size()) std::abort();
  SecondStartBuffer buffer;
  for (char c : bytes) {
    if (auto text = buffer.Feed(c)) {
      if (text->size() >= SecondStartBuffer::kSize) std::abort();
      ParseCommandLine(*text);
    }
  }
  PlanSecondStart(request, "/dev/sr0", 1, [](const std::string& d) { return d == "/dev/sr0"; });
  return 0;
}
