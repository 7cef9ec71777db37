#pragma once
// Numbers in imported text, read the way the C library reads them: leading blanks skipped, digits
// taken up to the first other character, nothing read giving 0. Values beyond 32 bits saturate.

#include <cstdint>
#include <string_view>

namespace kv::db {

// Hexadecimal (either case, an optional "0x"), as an unsigned 32-bit value stored in an int32.
std::int32_t ParseHexId(std::string_view text);
// Decimal with an optional sign.
std::int32_t ParseDecimal(std::string_view text);

}  // namespace kv::db
