#pragma once
// printf-style filling of the player's numbered texts (Windows-1252 bytes).

#include <cstdio>
#include <string>

#include "platform/string_table.h"

namespace kv::playback {

// String `id` of the string table filled with `args` (the table's own formats, never user text).
template <typename... Args>
std::string FormatString(int id, Args... args) {
  const std::string format = platform::LoadString(id);
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), args...);
  return text;
}

}  // namespace kv::playback
