#pragma once
// The in-memory tree of one hive and its REGEDIT4 text form:
//
//   REGEDIT4<CR><LF>
//   <CR><LF>
//   [HKEY_CURRENT_USER\Software\Corvane]<CR><LF>
//   "Name"="text"<CR><LF>
//   "Count"=dword:0000002a<CR><LF>
//   @="default value text"<CR><LF>
//   <CR><LF>
//
// Every key is written (empty ones too, so they persist), parents before children, subkeys sorted
// ignoring case; the root's own line only when it has values. In quoted names and texts '\' and '"'
// are escaped with '\'; every other byte is stored as it is (a line break inside a quoted text is part
// of the text). The reader accepts CR LF or LF line ends, blank lines and ';' comment lines, and
// rejects everything else (other value types, text outside the syntax, keys of another hive, keys
// nested deeper than 512 levels, a last line without its line end: the sign of a cut file).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace kv::platform {

// Folds a name for comparison: ASCII and Windows-1252 lower-case letters to upper case.
std::string FoldName(std::string_view name);
bool NamesEqual(std::string_view a, std::string_view b);

struct RegistryKeyNode {
  std::string name;                       // as created; "" for the root
  std::vector<RegistryValue> values;      // in the order first written
  std::vector<RegistryKeyNode> subkeys;   // sorted by FoldName

  RegistryKeyNode* FindSubkey(std::string_view child);
  const RegistryKeyNode* FindSubkey(std::string_view child) const;
  // Finds or inserts (keeping the order) a direct subkey.
  RegistryKeyNode& SubkeyOrCreate(std::string_view child);
  bool RemoveSubkey(std::string_view child);
  RegistryValue* FindValue(std::string_view valueName);
  const RegistryValue* FindValue(std::string_view valueName) const;
  void SetValue(RegistryValue value);
  bool RemoveValue(std::string_view valueName);
  bool operator==(const RegistryKeyNode&) const = default;
};

// Splits a key path at '\' (dropping empty leading/trailing parts); empty for the root.
std::vector<std::string> SplitKeyPath(std::string_view path);

std::string FormatHive(Hive hive, const RegistryKeyNode& root);

struct HiveParseResult {
  bool ok = false;
  RegistryKeyNode root;
  std::size_t errorLine = 0;  // 1-based line of the first fault when !ok
  std::string error;
};
// Parses a whole hive file. Bounded: the input is only walked once; nothing is allocated beyond the
// size of the input.
HiveParseResult ParseHive(Hive hive, std::string_view bytes);

}  // namespace kv::platform
