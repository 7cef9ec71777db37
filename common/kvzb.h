#pragma once
// The KVZB container: "KVZB" (any letter case when read), the expanded length as a 32-bit
// little-endian number, then one zlib stream. Operations to and from memory, files, sinks and
// embedded resources of type "KVZB". Failures are reported by the result (nullopt / false), with a
// trace line where the cause is a file; nothing throws. All functions are safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/byte_sink.h"
#include "common/resources.h"

namespace kv::common {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

constexpr std::size_t kKvzbHeaderSize = 8;

// The whole file; nullopt when it can't be opened or read, or is empty.
std::optional<Bytes> LoadFileToBuffer(const std::string& path);

// The container of `data` (zlib at the default level); nullopt when zlib fails or the data is 4 GiB
// or longer (the stored length has 32 bits).
std::optional<Bytes> CompressToKvzbBuffer(ByteView data);
// Writes the container of `data` to `path` as a whole (temporary file + rename).
bool CompressToKvzbFile(ByteView data, const std::string& path);
// Writes the container to `sink` and flushes it; false without a sink.
bool CompressToKvzbObject(ByteView data, ByteSink* sink);

// The expanded data of a container. Refused: a wrong magic, a damaged stream, data longer than the
// stored length, and a stored length larger than deflate could produce from the container's size
// (so a forged header cannot make us allocate gigabytes). The result holds what was produced.
std::optional<Bytes> UncompressKvzbBuffer(ByteView container);
// Expands and writes the result to `path` as a whole.
bool UncompressKvzbToFile(ByteView container, const std::string& path);
// Expands, writes to `sink` and flushes it; false without a sink.
bool UncompressKvzbToObject(ByteView container, ByteSink* sink);

// The resource `name` of type "KVZB" in `module`, expanded into `sink` (flushed). The expanded
// length goes to `expandedLength` when given.
bool LoadKvzbResource(const ResourceModule& module, const std::string& name, ByteSink* sink,
                      std::uint32_t* expandedLength = nullptr);
// The resource's bytes as they are, header included.
bool LoadRawKvzbResource(const ResourceModule& module, const std::string& name, ByteSink* sink);
// The resource's size in bytes, 0 when there is none.
std::size_t GetKvzbResourceSize(const ResourceModule& module, const std::string& name);

// The largest expanded length a container of `containerSize` bytes can honestly claim.
std::uint64_t MaxKvzbExpandedLength(std::size_t containerSize);

}  // namespace kv::common
