/*
 * Decodes little-endian fields, computes the cabinet data checksum, and vets file names.
 * CheckCharacters checks the encoding and control characters. CheckCabinetName then turns the name
 * into UTF-8 with '/' separators and refuses absolute names, ".." components and names with no
 * final file part. SafeRelativePath reduces that result to an optional path, and
 * DisplayCabinetName escapes a name for printing.
 */
#include "install/cabinet_format.h"

#include "platform/codepage.h"

namespace kv::install {

std::uint16_t ReadLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint32_t CabinetChecksum(const std::uint8_t* data, std::size_t size, std::uint32_t seed) {
  // XORs each whole 4-byte little-endian word, then packs the 1–3 leftover bytes with the first
  // one highest: leftover 01 02 03 gives a tail of 0x010203. The seed lets one sum continue
  // another.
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

namespace {

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// The name's characters checked in its own encoding.
CabNameProblem CheckCharacters(std::string_view name, bool utf8) {
  if (utf8) {
    std::size_t at = 0;
    char32_t c;
    while (at < name.size()) {
      // The first invalid sequence ends the check with NotText, before any control character after
      // it is seen.
      if (!platform::NextUtf8CodePoint(name, at, c)) return CabNameProblem::NotText;
      if (IsControl(c)) return CabNameProblem::ControlCharacter;
    }
    return CabNameProblem::None;
  }
  if (!platform::IsAnsiText(name)) return CabNameProblem::NotText;
  for (unsigned char b : name)
    if (b < 0x20 || b == 0x7F) return CabNameProblem::ControlCharacter;
  return CabNameProblem::None;
}

}  // namespace

CabNameCheck CheckCabinetName(std::string_view cabinetName, std::uint16_t attribs) {
  if (cabinetName.empty()) return {CabNameProblem::Empty, {}};
  const bool utf8 = attribs & kAttribNameIsUtf8;
  if (const CabNameProblem p = CheckCharacters(cabinetName, utf8); p != CabNameProblem::None) return {p, {}};
  // Conversion comes before separators are handled; the backslash is the same byte in both
  // encodings.
  std::string name = utf8 ? std::string(cabinetName) : platform::AnsiToUtf8(cabinetName);
  for (char& c : name)
    if (c == '\\') c = '/';
  // A drive letter ("C:") is absolute on the system the cabinet was made for.
  if (name.front() == '/' || (name.size() >= 2 && name[1] == ':')) return {CabNameProblem::LeavesTarget, {}};
  // Walks every '/'-separated component. `start <= size` lets a trailing empty component be
  // examined. "a/b/" ends in "" and gives NoFileName; "a/./b" and "a//b" pass, because "." and ""
  // are refused only as the last part.
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + start, end - start);
    if (part == "..") return {CabNameProblem::LeavesTarget, {}};
    if (end == name.size() && (part.empty() || part == ".")) return {CabNameProblem::NoFileName, {}};
    start = end + 1;
  }
  return {CabNameProblem::None, std::move(name)};
}

std::optional<std::string> SafeRelativePath(std::string_view cabinetName, std::uint16_t attribs) {
  CabNameCheck check = CheckCabinetName(cabinetName, attribs);
  if (check.problem != CabNameProblem::None) return std::nullopt;
  return std::move(check.path);
}

std::string DisplayCabinetName(std::string_view name, std::uint16_t attribs) {
  std::string out;
  if (attribs & kAttribNameIsUtf8) {
    std::size_t at = 0;
    while (at < name.size()) {
      const std::size_t from = at;
      char32_t c;
      if (!platform::NextUtf8CodePoint(name, at, c)) {
        // An undecodable byte is escaped alone, and decoding resumes at the next byte.
        AppendEscaped(out, static_cast<unsigned char>(name[at++]));
      } else if (IsControl(c)) {
        // A control code point is escaped as all of its bytes, so U+0085 shows as "\xC2\x85".
        for (std::size_t i = from; i < at; ++i) AppendEscaped(out, static_cast<unsigned char>(name[i]));
      } else {
        out.append(name.substr(from, at - from));
      }
    }
    return out;
  }
  // Each byte is checked on its own; any byte IsAnsiText rejects is escaped rather than converted.
  for (unsigned char b : name) {
    const char one = static_cast<char>(b);
    if (b < 0x20 || b == 0x7F || !platform::IsAnsiText(std::string_view(&one, 1)))
      AppendEscaped(out, b);
    else
      out += platform::AnsiToUtf8(std::string_view(&one, 1));
  }
  return out;
}

}  // namespace kv::install
