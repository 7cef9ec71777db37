/*
 * Converts between plain text and the escaped forms used in desktop-entry values and Exec lines.
 * DesktopEntryValue and UnescapeDesktopEntryValue are one pair, and DesktopExecArgument and
 * SplitDesktopExec are the other. An Exec line is written by quoting each argument and then
 * escaping the whole line, and it is read back by undoing those steps in the opposite order.
 */
#include "platform/desktop_entry.h"

namespace kv::platform {

std::string DesktopEntryValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string UnescapeDesktopEntryValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A lone backslash as the last character has nothing after it and is copied as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[i + 1]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // The continue skips the ++i below, so "\q" gives '\' now and 'q' on the next pass.
      default: out += '\\'; continue;  // not an escape: the next character is read on its own
    }
    ++i;
  }
  return out;
}

std::string DesktopExecArgument(std::string_view arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

std::optional<std::vector<std::string>> SplitDesktopExec(std::string_view exec) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < exec.size()) {
    if (exec[i] == ' ') {
      ++i;
      continue;
    }
    std::string arg;
    if (exec[i] == '"') {
      for (++i;; ++i) {
        if (i == exec.size()) return std::nullopt;
        if (exec[i] == '"') break;
        // Inside quotes a backslash makes the next character literal, so "a\"b" yields a"b.
        if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
        arg += exec[i];
      }
      ++i;
    } else {
      while (i < exec.size() && exec[i] != ' ') arg += exec[i++];
    }
    // "%%" is a literal '%'; a field code stays as written.
    std::string unpercented;
    // Doubled percents collapse in both quoted and bare arguments: "%%u" becomes "%u", while "%u"
    // stays "%u".
    for (std::size_t k = 0; k < arg.size(); ++k) {
      unpercented += arg[k];
      if (arg[k] == '%' && k + 1 < arg.size() && arg[k + 1] == '%') ++k;
    }
    args.push_back(std::move(unpercented));
  }
  return args;
}

}  // namespace kv::platform
