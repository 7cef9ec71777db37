// The streamed KVZB operations: any size in bounded memory.
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/kvzb.h"
#include "common/kvzb_header.h"
#include "common/trace.h"
#include "platform/files.h"

namespace kv::common {
namespace {

// No encoder needs more than twice the data and 64 KiB of block overhead (deflate's longest codes
// are 15 bits a byte); more compressed bytes than that is an input that never ends.
constexpr std::uint64_t kMaxStreamOverhead = 65536;
// The bound on compressed bytes read after the header for a stored length: a stored length of 1000
// allows 2 × 1000 + 65536 = 67536 bytes, and a stored length of 0 still allows 65536.
std::uint64_t MaxStreamLength(std::uint64_t stored) { return 2 * stored + kMaxStreamOverhead; }

// The size of both the input and the output buffer in each streamed operation, and the most that
// one Read asks for.
constexpr std::size_t kChunk = 65536;

// Fills `buffer` completely unless the input ends first; `got` is what arrived.
ByteReader::Status ReadFully(ByteReader& in, std::uint8_t* buffer, std::size_t size, std::size_t& got) {
  // Loops because one Read may return fewer bytes than asked. An End or Failed status is returned
  // at once with `got` holding what arrived, so the caller can tell a short header (End, got < 8)
  // from a read failure.
  got = 0;
  while (got < size) {
    std::size_t n = 0;
    const ByteReader::Status status = in.Read(buffer + got, size - got, n);
    if (status != ByteReader::Status::Ok) return status;
    got += n;
  }
  return ByteReader::Status::Ok;
}

// Adapts a PendingFile to ByteSink. Flush does nothing because the bytes only become the target
// file at Commit, which PackKvzbFile calls itself. The file is held by reference and must outlive
// the sink.
class PendingFileSink : public ByteSink {
 public:
  explicit PendingFileSink(platform::PendingFile& file) : file_(file) {}
  bool Write(const void* data, std::size_t size) override { return file_.Write(data, size); }
  bool Flush() override { return true; }

 private:
  platform::PendingFile& file_;
};

// An input file opened for reading, closed when it goes.
class InputFile {
 public:
  // A failed open leaves fd_ negative, which Ok reports and the destructor skips. Copying is
  // deleted so the descriptor is closed exactly once.
  explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~InputFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  bool Ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The size of a regular file; nullopt for a pipe or a device, whose end is not known.
  std::optional<std::uint64_t> RegularSize() const {
    struct stat st {};
    // A failing fstat also gives nullopt, so the caller handles the input as it would a pipe.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

 private:
  int fd_;
};

// Owns one z_stream and ends it with whichever init succeeded. Each flag is set only when its init
// returned Z_OK, so the destructor never ends a stream that was never started. z_ starts zeroed,
// so zlib uses its default allocator.
class ZStream {
 public:
  ZStream() = default;
  ~ZStream() {
    if (inflating_) ::inflateEnd(&z_);
    if (deflating_) ::deflateEnd(&z_);
  }
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  // The assignment records success, so a failed init leaves nothing to end.
  bool StartInflate() { return inflating_ = ::inflateInit(&z_) == Z_OK; }
  bool StartDeflate() { return deflating_ = ::deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK; }
  z_stream* operator->() { return &z_; }
  z_stream* get() { return &z_; }

 private:
  z_stream z_{};
  bool inflating_ = false;
  bool deflating_ = false;
};

}  // namespace

const char* KvzbStatusText(KvzbStatus status) {
  switch (status) {
    case KvzbStatus::Ok: return "ok";
    case KvzbStatus::NotAContainer: return "not a KVZB container";
    case KvzbStatus::ImpossibleLength: return "its stored length is more than its size can hold";
    case KvzbStatus::Damaged: return "its compressed data is damaged or cut short";
    case KvzbStatus::LongerThanStored: return "its data is longer than its stored length";
    case KvzbStatus::StreamTooLong: return "its compressed data goes on far beyond its stored length";
    case KvzbStatus::TooLarge: return "the data is 4 GiB or more, too large for a container";
    case KvzbStatus::ReadFailed: return "cannot be read";
    case KvzbStatus::WriteFailed: return "cannot be written";
  }
  // Reached only for a value outside the enumerators.
  return "error";
}

KvzbStatus UncompressKvzbStream(ByteReader& in, std::optional<std::uint64_t> containerSize, ByteSink& sink,
                                std::uint64_t* expanded) {
  // Reset first, so a failure reports 0, or the bytes already given to the sink.
  if (expanded) *expanded = 0;
  std::uint8_t header[kKvzbHeaderSize];
  std::size_t got = 0;
  const ByteReader::Status headerStatus = ReadFully(in, header, sizeof header, got);
  // An End during the header is not a read failure: it falls to the next check as NotAContainer.
  if (headerStatus == ByteReader::Status::Failed) return KvzbStatus::ReadFailed;
  if (got < kKvzbHeaderSize || !HasKvzbMagic(header)) return KvzbStatus::NotAContainer;
  const std::uint32_t stored = KvzbStoredLength(header);
  // Applies only when the size is known, from a regular file. The header's claim is checked before
  // zlib or any buffer is set up.
  if (containerSize && stored > MaxKvzbExpandedLength(*containerSize)) {
    Trace("[UncompressKvzbBuffer()]: stored length %u is more than %llu bytes can hold\n", stored,
          static_cast<unsigned long long>(*containerSize));
    return KvzbStatus::ImpossibleLength;
  }

  ZStream z;
  if (!z.StartInflate()) return KvzbStatus::Damaged;
  auto input = std::make_unique<std::uint8_t[]>(kChunk);
  auto output = std::make_unique<std::uint8_t[]>(kChunk);
  // `consumed` counts only the bytes after the header, so the bound is measured against the zlib
  // stream alone.
  const std::uint64_t maxStream = MaxStreamLength(stored);
  std::uint64_t consumed = 0, produced = 0;
  for (;;) {
    // An input that keeps supplying bytes ends here once the bound is reached.
    if (consumed >= maxStream) return KvzbStatus::StreamTooLong;
    std::size_t n = 0;
    // Each read is capped at what remains under maxStream, so `consumed` can reach maxStream but
    // never pass it.
    const ByteReader::Status status =
        in.Read(input.get(), static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, maxStream - consumed)), n);
    if (status == ByteReader::Status::Failed) return KvzbStatus::ReadFailed;
    // The input ended before zlib saw Z_STREAM_END, so the stream is cut short.
    if (status == ByteReader::Status::End) return KvzbStatus::Damaged;  // before the stream's end
    consumed += n;
    z->next_in = input.get();
    z->avail_in = static_cast<uInt>(n);
    // Every byte given is taken in, and all it yields written, before more is read.
    do {
      z->next_out = output.get();
      z->avail_out = static_cast<uInt>(kChunk);
      const int rc = ::inflate(z.get(), Z_NO_FLUSH);
      // Z_BUF_ERROR is not fatal here; it only means inflate needs more input, and it is handled
      // below.
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return KvzbStatus::Damaged;
      const std::size_t made = kChunk - z->avail_out;
      // Checked before writing, so the sink never receives bytes beyond the stored length. For
      // example, stored 100, produced 90 and made 20 gives 110 > 100, and those 20 bytes are
      // dropped.
      if (produced + made > stored) return KvzbStatus::LongerThanStored;
      if (made > 0 && !sink.Write(output.get(), made)) return KvzbStatus::WriteFailed;
      produced += made;
      if (expanded) *expanded = produced;
      // A stream that ends short of the stored length still counts as Ok; `expanded` then holds
      // the smaller count.
      if (rc == Z_STREAM_END) return sink.Flush() ? KvzbStatus::Ok : KvzbStatus::WriteFailed;
      // Leaves the inner loop to read more input.
      if (rc == Z_BUF_ERROR) break;  // no progress without more input
    } while (z->avail_in > 0 || z->avail_out == 0);
  }
}

// Reads chunks and deflates each with Z_NO_FLUSH. When the reader reports End, one last round runs
// with no input and Z_FINISH to close the stream.
KvzbStatus DeflateKvzbData(ByteReader& in, ByteSink& sink, std::uint64_t& length) {
  length = 0;
  ZStream z;
  if (!z.StartDeflate()) return KvzbStatus::WriteFailed;
  auto input = std::make_unique<std::uint8_t[]>(kChunk);
  auto output = std::make_unique<std::uint8_t[]>(kChunk);
  bool end = false;
  do {
    std::size_t n = 0;
    const ByteReader::Status status = in.Read(input.get(), kChunk, n);
    if (status == ByteReader::Status::Failed) return KvzbStatus::ReadFailed;
    // The bytes of an End read are not counted and are not given to zlib.
    end = status == ByteReader::Status::End;
    if (!end) {
      length += n;
      // The check follows the addition, so exactly UINT32_MAX bytes pass and 4294967296 bytes give
      // TooLarge.
      if (length > UINT32_MAX) return KvzbStatus::TooLarge;
    }
    z->next_in = input.get();
    z->avail_in = end ? 0 : static_cast<uInt>(n);
    int rc;
    do {
      z->next_out = output.get();
      z->avail_out = static_cast<uInt>(kChunk);
      rc = ::deflate(z.get(), end ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR) return KvzbStatus::WriteFailed;
      const std::size_t made = kChunk - z->avail_out;
      if (made > 0 && !sink.Write(output.get(), made)) return KvzbStatus::WriteFailed;
    } while (z->avail_out == 0);
    // With Z_FINISH, a round that left room in the buffer must end the stream; anything else is a
    // failure.
    if (end && rc != Z_STREAM_END) return KvzbStatus::WriteFailed;
  } while (!end);
  return sink.Flush() ? KvzbStatus::Ok : KvzbStatus::WriteFailed;
}

// The header is written first with a provisional length, the stream follows, and then only the
// length field is patched with the count actually read.
KvzbStatus PackKvzbFile(const std::string& in, const std::string& out) {
  InputFile input(in);
  if (!input.Ok()) return KvzbStatus::ReadFailed;
  // A regular file's size is known at once: one that can't be stored is refused before any work.
  const std::optional<std::uint64_t> size = input.RegularSize();
  if (size && *size > UINT32_MAX) return KvzbStatus::TooLarge;
  platform::PendingFile file(out);
  if (!file.Ok()) return KvzbStatus::WriteFailed;
  const auto header = MakeKvzbHeader(static_cast<std::uint32_t>(size.value_or(0)));
  if (!file.Write(header.data(), header.size())) return KvzbStatus::WriteFailed;
  FileDescriptorReader reader(input.fd());
  PendingFileSink sink(file);
  std::uint64_t length = 0;
  const KvzbStatus status = DeflateKvzbData(reader, sink, length);
  if (status != KvzbStatus::Ok) return status;
  // The length read is the one stored, whatever the size said (a pipe has none).
  const auto final = MakeKvzbHeader(static_cast<std::uint32_t>(length));
  // Writing at offset 4 replaces only the four length bytes and keeps the magic. Commit then puts
  // the file in place.
  if (!file.WriteAt(4, final.data() + 4, 4) || !file.Commit()) {
    Trace("[CompressToKvzbFile()]: Can't create file %s, error = %u\n", out.c_str(), unsigned(errno));
    return KvzbStatus::WriteFailed;
  }
  return KvzbStatus::Ok;
}

KvzbStatus UnpackKvzbFile(const std::string& in, const std::string& out) {
  InputFile input(in);
  if (!input.Ok()) return KvzbStatus::ReadFailed;
  FileDescriptorReader reader(input.fd());
  // The output file is made only once the header has been read and found to be a container's.
  class LateFileSink : public ByteSink {
   public:
    explicit LateFileSink(const std::string& path) : path_(path) {}
    bool Write(const void* data, std::size_t size) override { return Open() && file_->Write(data, size); }
    bool Flush() override { return Open(); }
    bool Commit() { return Open() && file_->Commit(); }

   private:
    bool Open() {
      if (!file_) file_ = std::make_unique<platform::PendingFile>(path_);
      // When construction failed, the same failed file is kept, and every later call returns
      // false.
      return file_->Ok();
    }
    std::string path_;
    std::unique_ptr<platform::PendingFile> file_;
  } sink(out);
  // A regular file's size enables the impossible-length check; a pipe gives nullopt and skips it.
  const KvzbStatus status = UncompressKvzbStream(reader, input.RegularSize(), sink);
  if (status != KvzbStatus::Ok) return status;
  if (!sink.Commit()) {
    Trace("[UncompressKvzbToFile()]: Can't create file %s, error = %u\n", out.c_str(), unsigned(errno));
    return KvzbStatus::WriteFailed;
  }
  return KvzbStatus::Ok;
}

}  // namespace kv::common
