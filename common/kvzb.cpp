/*
 * Reads, writes and expands KVZB containers: a header from kvzb_header followed by a deflate
 * stream. Compression builds the whole container in memory through a MemoryReader and a BytesSink,
 * then writes it to a file atomically or to a caller's sink. Expansion does the same in reverse
 * through UncompressKvzbStream. Resources of type KVZB are found through a ResourceModule, then
 * passed on expanded or raw.
 */
#include "common/kvzb.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "common/kvzb_header.h"
#include "common/trace.h"
#include "platform/files.h"

namespace kv::common {
namespace {

// The resource type every lookup in this file uses.
constexpr char kResourceType[] = "KVZB";

// Deflate's best case is one bit for a 258-byte match and one for its distance: 1032 bytes out of
// each byte in, plus what a final partial byte and the empty stream allow.
constexpr std::uint64_t kDeflateMaxRatio = 1032;
constexpr std::uint64_t kDeflateSlack = 1032;

// Writes the whole buffer through platform::WriteFileAtomically.
bool WriteWhole(const std::string& path, ByteView bytes) {
  return platform::WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Collects into a Bytes the caller takes afterwards.
class BytesSink : public ByteSink {
 public:
  // The target is only referenced, so it must outlive the sink.
  explicit BytesSink(Bytes& out) : out_(out) {}
  bool Write(const void* data, std::size_t size) override {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
    return true;
  }
  bool Flush() override { return true; }

 private:
  Bytes& out_;
};

}  // namespace

// The largest output a container of this size could honestly expand to. For example, 10 bytes past
// the header give 10 × 1032 + 1032 = 11352; no bytes past the header give 0.
std::uint64_t MaxKvzbExpandedLength(std::uint64_t containerSize) {
  if (containerSize <= kKvzbHeaderSize) return 0;
  return (containerSize - kKvzbHeaderSize) * kDeflateMaxRatio + kDeflateSlack;
}

// Returns nothing when the file cannot be opened, cannot be read to its end, or is empty.
std::optional<Bytes> LoadFileToBuffer(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    Trace("[LoadFileToBuffer()]: Can't OPEN file %s, error = %u\n", path.c_str(), unsigned(errno));
    return std::nullopt;
  }
  Bytes buffer;
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) buffer.insert(buffer.end(), chunk, chunk + n);
  // ferror tells a read error apart from the end of the file, and errno is kept before fclose can
  // change it.
  const bool failed = std::ferror(f) != 0;
  const unsigned error = unsigned(errno);
  std::fclose(f);
  if (failed) {
    Trace("[LoadFileToBuffer()]: Can't READ whole file %s, error = %u\n", path.c_str(), error);
    return std::nullopt;
  }
  // An empty file counts as a failure, the same as a missing one.
  if (buffer.empty()) return std::nullopt;
  return buffer;
}

std::optional<Bytes> CompressToKvzbBuffer(ByteView data) {
  // The header keeps the length in 32 bits, so larger inputs are refused.
  if (data.size() > UINT32_MAX) return std::nullopt;
  Bytes container;
  // Room for the header plus zlib's worst case, so appending usually needs no reallocation.
  container.reserve(kKvzbHeaderSize + ::compressBound(static_cast<uLong>(data.size())));
  const auto header = MakeKvzbHeader(static_cast<std::uint32_t>(data.size()));
  // The header goes first; deflate then appends the compressed stream after it.
  container.assign(header.begin(), header.end());
  MemoryReader in(data);
  BytesSink out(container);
  std::uint64_t length = 0;
  // Any status but Ok drops the partly built container.
  if (DeflateKvzbData(in, out, length) != KvzbStatus::Ok) return std::nullopt;
  return container;
}

bool CompressToKvzbFile(ByteView data, const std::string& path) {
  auto container = CompressToKvzbBuffer(data);
  if (!container) return false;
  if (!WriteWhole(path, *container)) {
    Trace("[CompressToKvzbFile()]: Can't create file %s, error = %u\n", path.c_str(), unsigned(errno));
    return false;
  }
  return true;
}

// A null sink fails; the container is flushed after the write.
bool CompressToKvzbObject(ByteView data, ByteSink* sink) {
  if (!sink) return false;
  auto container = CompressToKvzbBuffer(data);
  if (!container) return false;
  return sink->Write(container->data(), container->size()) && sink->Flush();
}

std::optional<Bytes> UncompressKvzbBuffer(ByteView container) {
  Bytes out;
  // Memory is reserved ahead only when the header is present and its stored length does not exceed
  // what the container could expand to. A larger claimed length reserves nothing.
  if (container.size() >= kKvzbHeaderSize && HasKvzbMagic(container.data()) &&
      KvzbStoredLength(container.data()) <= MaxKvzbExpandedLength(container.size()))
    out.reserve(KvzbStoredLength(container.data()));
  MemoryReader in(container);
  BytesSink sink(out);
  // The header and stream are checked by UncompressKvzbStream itself; the reserve above is only a
  // size hint.
  if (UncompressKvzbStream(in, container.size(), sink) != KvzbStatus::Ok) return std::nullopt;
  return out;
}

bool UncompressKvzbToFile(ByteView container, const std::string& path) {
  auto data = UncompressKvzbBuffer(container);
  if (!data) return false;
  // Only the bytes actually produced are written, even when the stream is shorter than the stored length.
  if (!WriteWhole(path, *data)) {
    Trace("[UncompressKvzbToFile()]: Can't create file %s, error = %u\n", path.c_str(), unsigned(errno));
    return false;
  }
  return true;
}

bool UncompressKvzbToObject(ByteView container, ByteSink* sink) {
  if (!sink) return false;
  auto data = UncompressKvzbBuffer(container);
  if (!data) return false;
  return sink->Write(data->data(), data->size()) && sink->Flush();
}

// Finds the KVZB resource by name, expands it and writes it to the sink. The expanded length is
// set only after the whole write and flush succeed, cut to 32 bits.
bool LoadKvzbResource(const ResourceModule& module, const std::string& name, ByteSink* sink,
                      std::uint32_t* expandedLength) {
  if (!sink) return false;
  auto bytes = module.Find(name, kResourceType);
  if (!bytes) return false;
  auto data = UncompressKvzbBuffer(*bytes);
  if (!data) return false;
  if (!sink->Write(data->data(), data->size()) || !sink->Flush()) return false;
  if (expandedLength) *expandedLength = static_cast<std::uint32_t>(data->size());
  return true;
}

// Passes the resource's stored container on as it is, without expanding it.
bool LoadRawKvzbResource(const ResourceModule& module, const std::string& name, ByteSink* sink) {
  if (!sink) return false;
  auto bytes = module.Find(name, kResourceType);
  if (!bytes) return false;
  return sink->Write(bytes->data(), bytes->size()) && sink->Flush();
}

// 0 when there is no such resource.
std::size_t GetKvzbResourceSize(const ResourceModule& module, const std::string& name) {
  auto bytes = module.Find(name, kResourceType);
  return bytes ? bytes->size() : 0;
}

}  // namespace kv::common
