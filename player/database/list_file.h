#pragma once
// Whole files that hold one array in the archive encoding: an object array ("Sites.sav", the
// index file) or a text array ("Categories.sav"). Writing goes through a temporary file and a
// rename; reading is bounds-checked and reports a damaged file as a failure, never a crash.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/database/archive.h"
#include "player/database/byte_source.h"
#include "player/database/site_object.h"
#include "platform/files.h"

namespace kv::db {

// Encodes a text array: the count, then each text.
void WriteTextArray(ArchiveWriter& ar, const std::vector<std::string>& texts);
bool ReadTextArray(ArchiveReader& ar, std::vector<std::string>& texts);

template <typename T>
std::string EncodeObjectList(const std::vector<T>& items) {
  StringSink sink;
  ArchiveWriter ar(sink);
  WriteObjectArray(ar, items);
  return sink.bytes;
}

// nullopt when the bytes are not exactly one array of T (trailing bytes are ignored).
template <typename T>
std::optional<std::vector<T>> DecodeObjectList(std::string_view bytes) {
  MemorySource source(bytes);
  ArchiveReader ar(source);
  std::vector<T> items;
  if (!ReadObjectArray(ar, items)) return std::nullopt;
  return items;
}

template <typename T>
bool WriteObjectListFile(const std::filesystem::path& path, const std::vector<T>& items) {
  return platform::WriteFileAtomically(path, EncodeObjectList(items));
}

// nullopt when the file is missing, unreadable or damaged.
template <typename T>
std::optional<std::vector<T>> ReadObjectListFile(const std::filesystem::path& path) {
  auto bytes = platform::ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return DecodeObjectList<T>(*bytes);
}

std::string EncodeTextList(const std::vector<std::string>& texts);
std::optional<std::vector<std::string>> DecodeTextList(std::string_view bytes);
bool WriteTextListFile(const std::filesystem::path& path, const std::vector<std::string>& texts);
std::optional<std::vector<std::string>> ReadTextListFile(const std::filesystem::path& path);

}  // namespace kv::db
