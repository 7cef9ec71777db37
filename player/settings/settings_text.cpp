/*
 * Turns each table entry into one line of text and sets one value back from text. Texts are
 * converted between UTF-8 and the single-byte code page the record holds.
 */
#include "player/settings/settings_text.h"

#include "platform/codepage.h"

namespace kv::settings {

namespace {

// Replaces each CR and each LF by a backslash and a letter; every other byte is copied unchanged.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

}  // namespace

// A text fits only when the round trip through the code page gives back exactly the same bytes.
bool FitsCodePage(std::string_view utf8) { return platform::AnsiToUtf8(platform::Utf8ToAnsi(utf8)) == utf8; }

std::vector<std::string> SettingsLines(const Settings& s) {
  std::vector<std::string> lines;
  for (const SettingField& f : SettingsTable()) {
    std::string data;
    if (f.kind == SettingKind::Secret) data = f.GetText(s).empty() ? "" : "***";
    else if (f.IsText()) data = OneLine(platform::AnsiToUtf8(f.GetText(s)));
    else data = std::to_string(f.GetInteger(s));
    lines.push_back(f.DisplaySection() + "\\" + f.name + "=" + data);
  }
  return lines;
}

SetResult SetSettingFromText(Settings& s, std::string_view section, std::string_view name, std::string_view data,
                             const SettingField** fieldOut) {
  const SettingField* f = FindSetting(section, name);
  if (fieldOut) *fieldOut = f;
  if (!f) return SetResult::UnknownValue;
  if (f->IsText()) {
    if (!FitsCodePage(data)) return SetResult::BadData;
    f->SetText(s, platform::Utf8ToAnsi(data));
    return SetResult::Ok;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < data.size() && (data[i] == '-' || data[i] == '+')) negative = data[i++] == '-';
  // At most ten digits after an optional sign: enough for 4294967295 while keeping v far from
  // int64 overflow. An empty number or a lone sign is refused.
  if (i == data.size() || data.size() - i > 10) return SetResult::BadData;
  std::int64_t v = 0;
  for (; i < data.size(); ++i) {
    if (data[i] < '0' || data[i] > '9') return SetResult::BadData;
    v = v * 10 + (data[i] - '0');
  }
  if (negative) v = -v;
  // Accepts -2147483648 through 4294967295. SetInteger then stores values above INT32_MAX as
  // negatives (4294967295 becomes -1), and a Word entry keeps only the low 16 bits.
  if (v < INT32_MIN || v > UINT32_MAX) return SetResult::BadData;
  f->SetInteger(s, v);
  return SetResult::Ok;
}

}  // namespace kv::settings
