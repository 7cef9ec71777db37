/*
 * Text-array encoding, and the whole-file helpers for text lists. EncodeTextList and
 * DecodeTextList pair WriteTextArray and ReadTextArray with a string sink or a memory source. The
 * file functions wrap them with the platform's atomic write and whole-file read, so a file holds
 * exactly the bytes EncodeTextList gives.
 */
#include "player/database/list_file.h"

namespace kv::db {

void WriteTextArray(ArchiveWriter& ar, const std::vector<std::string>& texts) {
  ar.WriteCount(static_cast<std::uint32_t>(texts.size()));
  for (const std::string& t : texts) ar.WriteText(t);
}

bool ReadTextArray(ArchiveReader& ar, std::vector<std::string>& texts) {
  std::uint32_t n;
  if (!ar.ReadCount(n, 1)) return false;
  // Grown as the texts decode, never sized by a count that may be damaged.
  texts.clear();
  // A text that fails to decode ends the read with false; the texts already read stay in `texts`.
  for (std::uint32_t i = 0; i < n; ++i) {
    std::string t;
    if (!ar.ReadText(t)) return false;
    texts.push_back(std::move(t));
  }
  return true;
}

std::string EncodeTextList(const std::vector<std::string>& texts) {
  StringSink sink;
  ArchiveWriter ar(sink);
  WriteTextArray(ar, texts);
  return sink.bytes;
}

std::optional<std::vector<std::string>> DecodeTextList(std::string_view bytes) {
  MemorySource source(bytes);
  ArchiveReader ar(source);
  std::vector<std::string> texts;
  // Bytes after the array are not checked, so trailing data does not fail the decode.
  if (!ReadTextArray(ar, texts)) return std::nullopt;
  return texts;
}

bool WriteTextListFile(const std::filesystem::path& path, const std::vector<std::string>& texts) {
  return platform::WriteFileAtomically(path, EncodeTextList(texts));
}

std::optional<std::vector<std::string>> ReadTextListFile(const std::filesystem::path& path) {
  auto bytes = platform::ReadWholeFile(path);
  // A missing or unreadable file and a damaged one both give nullopt.
  if (!bytes) return std::nullopt;
  return DecodeTextList(*bytes);
}

}  // namespace kv::db
