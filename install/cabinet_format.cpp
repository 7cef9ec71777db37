#include "install/cabinet_format.h"

#include "platform/codepage.h"

namespace kv::install {

std::uint16_t ReadLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint32_t CabinetChecksum(const std::uint8_t* data, std::size_t size, std::uint32_t seed) {
  std::uint32_t sum = seed;
  std::size_t words = size / 4;
  for (std::size_t i = 0; i < words; ++i, data += 4) sum ^= ReadLe32(data);
  std::uint32_t tail = 0;
  switch (size & 3) {
    case 3: tail |= std::uint32_t(*data++) << 16; [[fallthrough]];
    case 2: tail |= std::uint32_t(*data++) << 8; [[fallthrough]];
    case 1: tail |= *data;
  }
  return sum ^ tail;
}

std::optional<std::string> SafeRelativePath(std::string_view cabinetName, std::uint16_t attribs) {
  if (cabinetName.empty()) return std::nullopt;
  std::string name = (attribs & kAttribNameIsUtf8) ? std::string(cabinetName) : platform::AnsiToUtf8(cabinetName);
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.front() == '/' || name.back() == '/') return std::nullopt;
  // A drive letter ("C:") is absolute on the system the cabinet was made for.
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string_view part(name.data() + start, end - start);
    if (part == ".." || (end == name.size() && part == ".")) return std::nullopt;
    start = end + 1;
  }
  return name;
}

}  // namespace kv::install
