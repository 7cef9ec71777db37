/*
 * Converts a hive's key tree to and from REGEDIT4 text and enforces the tree's name rules. Names
 * compare through a byte fold covering ASCII and the Windows-1252 letters. Subkeys sit in a vector
 * sorted by folded name and are found by binary search; values keep their insertion order and are
 * found by linear scan. FormatHive writes the tree depth-first as "[HIVE\path]" sections with one
 * value per line. ParseHive reads such text back through a line-counting Reader, rejects anything
 * outside that syntax and reports the line where the failing entry began. Path splitting and the
 * component rules are shared by the parser and IsValidKeyPath.
 */
#include "platform/registry_format.h"

#include <algorithm>
#include <cstdio>

namespace kv::platform {
namespace {

// Lowercase maps to uppercase by subtracting 0x20: 'a' (0x61) gives 'A' (0x41), and 0xE9 gives
// 0xC9. The four letters whose capitals are not 0x20 lower get their own cases.
unsigned char FoldByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // Windows-1252 letters: à..þ (but not ÷) fold to À..Þ; š œ ž ÿ to Š Œ Ž Ÿ.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

// Binary search, so subkeys must stay sorted by FoldName; SubkeyOrCreate inserts at the returned
// position to keep that order. Each compared name is folded anew.
template <typename Node>
auto LowerBoundSubkey(std::vector<Node>& subkeys, const std::string& folded) {
  return std::lower_bound(subkeys.begin(), subkeys.end(), folded,
                          [](const RegistryKeyNode& n, const std::string& f) { return FoldName(n.name) < f; });
}

// Only '\' and '"' are escaped; other bytes, line breaks included, are written raw, and
// Reader::Quoted takes them back as text.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// The root's header is written only when the root has values, while every subkey's header is
// written always, so an empty key still survives a round trip. One path buffer serves the whole
// walk: each child's name is appended after "\" and cut off again with resize, as in
// "[HKEY_CURRENT_USER\Software]".
void AppendKey(std::string& out, std::string& path, const RegistryKeyNode& key, bool isRoot) {
  if (!isRoot || !key.values.empty()) {
    out += '[';
    out += path;
    out += "]\r\n";
    for (const RegistryValue& v : key.values) {
      if (v.name.empty()) out += '@';
      else AppendQuoted(out, v.name);
      out += '=';
      if (v.type == ValueType::Text) {
        AppendQuoted(out, v.text);
      } else {
        char buf[16];
        // Always eight lowercase hex digits: 255 is written as dword:000000ff.
        std::snprintf(buf, sizeof buf, "dword:%08x", v.dword);
        out += buf;
      }
      out += "\r\n";
    }
    out += "\r\n";
  }
  for (const RegistryKeyNode& sub : key.subkeys) {
    const std::size_t mark = path.size();
    path += '\\';
    path += sub.name;
    AppendKey(out, path, sub, false);
    path.resize(mark);
  }
}

// A cursor over the file's bytes that counts lines for error reports.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : s_(bytes) {}
  bool AtEnd() const { return pos_ >= s_.size(); }
  // Nothing left but, at most, the CR of a line end cut in half.
  bool AtCutEnd() const { return AtEnd() || (pos_ + 1 == s_.size() && s_[pos_] == '\r'); }
  char Peek() const { return s_[pos_]; }
  std::size_t line() const { return line_; }
  // Consumes a line end (CR LF or LF); false when there is none here.
  bool EatLineEnd() {
    if (pos_ < s_.size() && s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') {
      pos_ += 2;
    } else if (pos_ < s_.size() && s_[pos_] == '\n') {
      pos_ += 1;
    } else {
      return false;
    }
    ++line_;
    return true;
  }
  // The rest of the line without its end (the end is not consumed).
  std::string_view RestOfLine() {
    std::size_t end = pos_;
    // A lone CR that no LF follows stays in the line; only CR LF or LF end one.
    while (end < s_.size() && s_[end] != '\n' && !(s_[end] == '\r' && end + 1 < s_.size() && s_[end + 1] == '\n'))
      ++end;
    std::string_view r = s_.substr(pos_, end - pos_);
    pos_ = end;
    return r;
  }
  bool Eat(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  // A quoted text with '\' escapes; the opening quote must be next. Line breaks inside are text.
  bool Quoted(std::string& out) {
    if (AtEnd() || s_[pos_] != '"') return false;
    ++pos_;
    out.clear();
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      if (c == '\\') {
        if (pos_ >= s_.size()) return false;
        c = s_[pos_++];
        if (c != '\\' && c != '"') return false;
      } else if (c == '\n') {
        ++line_;
      }
      out += c;
    }
    return false;
  }
  bool HexDword(std::uint32_t& out) {
    std::size_t digits = 0;
    std::uint32_t v = 0;
    // A ninth digit is still consumed so that an overlong number fails as a bad dword: "123456789"
    // gives 9 digits and false. No digits at all also fails.
    while (pos_ < s_.size() && digits < 9) {
      char c = s_[pos_];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      v = (v << 4) | static_cast<std::uint32_t>(d);
      ++digits;
      ++pos_;
    }
    out = v;
    return digits >= 1 && digits <= 8;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

// Deeper trees are refused (Windows allows 512 levels): the tree is walked recursively.
constexpr std::size_t kMaxDepth = 512;

bool ValidComponent(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  // Only bytes below 0x20 count as control characters; bytes of 0x80 and above are allowed.
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

// The folded form is the sort key for subkeys and the comparison form for names.
std::string FoldName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
  return out;
}

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

RegistryKeyNode* RegistryKeyNode::FindSubkey(std::string_view child) {
  std::string folded = FoldName(child);
  auto it = LowerBoundSubkey(subkeys, folded);
  // A match must fold to exactly the searched name; the lower bound alone may point to the next
  // key.
  return (it != subkeys.end() && FoldName(it->name) == folded) ? &*it : nullptr;
}

const RegistryKeyNode* RegistryKeyNode::FindSubkey(std::string_view child) const {
  return const_cast<RegistryKeyNode*>(this)->FindSubkey(child);
}

RegistryKeyNode& RegistryKeyNode::SubkeyOrCreate(std::string_view child) {
  std::string folded = FoldName(child);
  auto it = LowerBoundSubkey(subkeys, folded);
  if (it != subkeys.end() && FoldName(it->name) == folded) return *it;
  RegistryKeyNode node;
  node.name = std::string(child);
  // The spelling given at creation is kept. Inserting into the vector can move the other subkeys
  // of this node, so references to them may no longer be valid.
  return *subkeys.insert(it, std::move(node));
}

bool RegistryKeyNode::RemoveSubkey(std::string_view child) {
  std::string folded = FoldName(child);
  auto it = LowerBoundSubkey(subkeys, folded);
  if (it == subkeys.end() || FoldName(it->name) != folded) return false;
  subkeys.erase(it);
  return true;
}

RegistryValue* RegistryKeyNode::FindValue(std::string_view valueName) {
  for (RegistryValue& v : values)
    if (NamesEqual(v.name, valueName)) return &v;
  return nullptr;
}

const RegistryValue* RegistryKeyNode::FindValue(std::string_view valueName) const {
  return const_cast<RegistryKeyNode*>(this)->FindValue(valueName);
}

// A replaced value keeps its position and its first spelling; a new one is appended, which is why
// Values lists names in the order they were first written.
void RegistryKeyNode::SetValue(RegistryValue value) {
  if (RegistryValue* existing = FindValue(value.name)) {
    // The first spelling of the name stays, as on Windows.
    value.name = existing->name;
    *existing = std::move(value);
  } else {
    values.push_back(std::move(value));
  }
}

bool RegistryKeyNode::RemoveValue(std::string_view valueName) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (NamesEqual(it->name, valueName)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  // Only one leading and one trailing '\' are dropped. "a\\b" splits into "a", "" and "b", and
  // "\\a" into "" and "a"; both are then refused for the empty part.
  if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty()) return parts;
  // Inner empty parts are kept, so validation rejects a path with two separators in a row.
  for (std::size_t start = 0;;) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) {
      parts.emplace_back(path.substr(start));
      return parts;
    }
    parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
}

bool IsValidKeyPath(std::string_view path) {
  std::vector<std::string> parts = SplitKeyPath(path);
  // More than 512 parts is refused. The empty path gives no parts and is valid as the root.
  if (parts.size() > kMaxDepth) return false;
  return std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return ValidComponent(p); });
}

std::string FormatHive(Hive hive, const RegistryKeyNode& root) {
  // An empty hive formats as the header and one blank line only, because the root gets no section
  // without values.
  std::string out = "REGEDIT4\r\n\r\n";
  std::string path = HiveName(hive);
  AppendKey(out, path, root, true);
  return out;
}

HiveParseResult ParseHive(Hive hive, std::string_view bytes) {
  HiveParseResult result;
  Reader in(bytes);
  std::size_t lineStart = 1;  // line where the current entry began (a text may span lines)
  // On any failure the root is reset to empty, so the caller never receives a partial tree.
  // errorLine is where the entry began, which matters for a text that spans lines.
  auto fail = [&](const char* what) {
    result.ok = false;
    result.errorLine = lineStart;
    result.error = what;
    result.root = RegistryKeyNode{};
    return result;
  };
  // Every line, the last one too, ends with a line end: a file whose last line lacks one was cut off
  // (a value cut after some of its digits would read as another number).
  constexpr const char* kCut = "the last line has no line end (the file is cut short)";
  if (!in.Eat("REGEDIT4")) return fail("missing REGEDIT4 header");
  if (!in.EatLineEnd()) return fail(in.AtCutEnd() ? kCut : "text after the header");
  const std::string hiveName = HiveName(hive);
  RegistryKeyNode* current = nullptr;
  while (!in.AtEnd()) {
    lineStart = in.line();
    if (in.EatLineEnd()) continue;  // blank line
    char c = in.Peek();
    if (c == ';') {
      in.RestOfLine();
      if (!in.EatLineEnd()) return fail(kCut);
    } else if (c == '[') {
      std::string_view line = in.RestOfLine();
      // RestOfLine stopping at the end means no line end followed, so the file is treated as cut.
      if (in.AtEnd()) return fail(kCut);  // a lone CR at the end stays in `line`
      if (line.size() < 2 || line.back() != ']') return fail("key line without closing ']'");
      std::string_view path = line.substr(1, line.size() - 2);
      // The head runs up to the first '\' and must equal the hive name ignoring case.
      // "[HKEY_CURRENT_USER]" selects the root. "[HKEY_CURRENT_USER\]" leaves an empty rest after
      // the separator and fails as an empty key name.
      std::string_view head = path.substr(0, std::min(path.size(), path.find('\\')));
      if (!NamesEqual(head, hiveName)) return fail("key of another hive");
      std::string_view rest = path.substr(head.size());
      if (!rest.empty()) rest.remove_prefix(1);
      if (rest.empty() && head.size() != path.size()) return fail("empty key name");
      std::vector<std::string> parts = SplitKeyPath(rest);
      if (parts.size() > kMaxDepth) return fail("key nested too deep");
      // A key given in two sections reopens the same node through SubkeyOrCreate, but a value
      // repeated across them still fails below.
      current = &result.root;
      for (const std::string& part : parts) {
        if (!ValidComponent(part)) return fail("bad key name");
        current = &current->SubkeyOrCreate(part);
      }
    } else if (c == '"' || c == '@') {
      if (!current) return fail("value before any key");
      RegistryValue value;
      // '@' stands for the default value, named "". A quoted "" name is refused so the default
      // value has only one spelling.
      if (c == '@') {
        in.Eat("@");
      } else if (!in.Quoted(value.name)) {
        return fail("bad value name");
      } else if (value.name.empty()) {
        return fail("empty quoted value name");
      }
      // No spaces are allowed around '=': in "a" = "b" the space after the name fails as a missing
      // '='.
      if (!in.Eat("=")) return fail("missing '='");
      if (!in.AtEnd() && in.Peek() == '"') {
        value.type = ValueType::Text;
        if (!in.Quoted(value.text)) return fail("unterminated text");
      } else if (in.Eat("dword:")) {
        value.type = ValueType::Dword;
        if (!in.HexDword(value.dword)) return fail("bad dword");
      } else {
        return fail("unsupported value type");
      }
      // Duplicates are detected ignoring case. Appending directly instead of using SetValue keeps
      // a repeat from silently overwriting.
      if (current->FindValue(value.name)) return fail("value given twice");
      current->values.push_back(std::move(value));
      // A value must end its line. "dword:0000" at the end of the file without a line end fails as
      // cut, instead of being read as 0.
      if (!in.EatLineEnd()) return fail(in.AtCutEnd() ? kCut : "text after a value");
    } else {
      return fail("line outside the syntax");
    }
  }
  result.ok = true;
  return result;
}

}  // namespace kv::platform
