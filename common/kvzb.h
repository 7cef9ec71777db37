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

#include "common/byte_reader.h"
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
std::uint64_t MaxKvzbExpandedLength(std::uint64_t containerSize);

// Streamed forms, for containers and data of any size in bounded memory (zlib's state and two
// 64 KiB chunks, whatever the sizes).

// Why a streamed operation ended.
enum class KvzbStatus {
  Ok,
  NotAContainer,     // fewer than 8 bytes, or no "KVZB" at the start
  ImpossibleLength,  // a stored length that the container's size could never expand to
  Damaged,           // the zlib stream is broken or ends before its end
  LongerThanStored,  // the stream expands to more than the stored length
  StreamTooLong,     // more compressed bytes than any stream of the stored length needs
  TooLarge,          // packing: 4 GiB of data or more (the stored length has 32 bits)
  ReadFailed,
  WriteFailed,
};
// A short English text for messages ("not a KVZB container", ...).
const char* KvzbStatusText(KvzbStatus status);

// Expands the container that `in` gives into `sink` as it arrives. The 8-byte header is read and
// checked first: what is not a container is refused before anything more is read. When
// `containerSize` is known, a stored length it could never hold is refused at once too. Reading
// stops at the end of the zlib stream (bytes after it are never read); a stream that ends before
// the stored length gives what it holds, one that goes beyond it fails as soon as it does. An
// endless input ends with StreamTooLong. `expanded` gets the bytes written to `sink`.
KvzbStatus UncompressKvzbStream(ByteReader& in, std::optional<std::uint64_t> containerSize, ByteSink& sink,
                                std::uint64_t* expanded = nullptr);

// The zlib stream (default level, as `compress` makes it) of everything `in` gives, written to
// `sink` as it is made; `length` gets the bytes read. TooLarge as soon as the input reaches 4 GiB.
KvzbStatus DeflateKvzbData(ByteReader& in, ByteSink& sink, std::uint64_t& length);

// The files `in` and `out` as `kvcd kvzb` uses them; `out` is written beside its name and put in
// place only when complete (nothing is left behind on failure). The input may be any readable file:
// a regular file, a pipe, a device.
KvzbStatus PackKvzbFile(const std::string& in, const std::string& out);
KvzbStatus UnpackKvzbFile(const std::string& in, const std::string& out);

}  // namespace kv::common
