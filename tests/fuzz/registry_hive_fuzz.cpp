// The hive file reader: any bytes either parse, or fail cleanly; what parses ends with a line end (a
// cut file is damage) and writes back to a text that parses to the same tree and writes back the
// same again.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::platform;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  HiveParseResult parsed = ParseHive(Hive::CurrentUser, bytes);
  if (!parsed.ok) return 0;
  if (bytes.empty() || bytes.back() != '\n') std::abort();
  std::string written = FormatHive(Hive::CurrentUser, parsed.root);
  HiveParseResult again = ParseHive(Hive::CurrentUser, written);
  if (!again.ok || !(again.root == parsed.root)) std::abort();
  if (FormatHive(Hive::CurrentUser, again.root) != written) std::abort();
  return 0;
}
