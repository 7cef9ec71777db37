/*
 * Tests the KVZB container: an 8-byte header holding the four-letter magic and a little-endian
 * 32-bit expanded length, followed by a zlib stream. It covers the whole-buffer, file, sink and
 * resource entry points, as well as the streaming packer DeflateKvzbData and the unpacker
 * UncompressKvzbStream. The streaming tests feed data through local readers that split input into
 * pieces, never end, or fail on a chosen call, and through a sink that fills up. Each split must
 * match zlib's one-call output, and each failure must map to a distinct status. File tests run in
 * a scratch directory and then check which files exist afterwards.
 */
#include "common/kvzb.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>

#include "tests/support/test_support.h"

namespace kv::common {
namespace {

// Keeps the low 8 bits of each Mersenne Twister draw, so a given seed always yields the same bytes
// and tests repeat exactly; other seeds give unrelated data where tests want distinct inputs.
Bytes RandomBytes(std::size_t n, unsigned seed = 7) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = static_cast<std::uint8_t>(rng());
  return b;
}

Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Empty input gives 16 bytes: the 8-byte header with a zero length plus an 8-byte zlib stream of
// nothing. That container must expand to an empty buffer rather than fail.
TEST(Kvzb, EmptyInputGivesHeaderAndEmptyStream) {
  auto c = CompressToKvzbBuffer({});
  ASSERT_TRUE(c);
  ASSERT_EQ(c->size(), 16u);
  EXPECT_EQ(std::string(c->begin(), c->begin() + 4), "KVZB");
  // ORing the four length bytes is zero only if every one of them is zero.
  EXPECT_EQ((*c)[4] | (*c)[5] | (*c)[6] | (*c)[7], 0);
  auto back = UncompressKvzbBuffer(*c);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->empty());
}

TEST(Kvzb, RoundTripsIncompressibleAndVeryCompressibleData) {
  // 100 random bytes need 111 bytes of stream: more than length + length/100 + 8 gives.
  for (std::size_t n : {1u, 100u, 1000u, 70000u}) {
    Bytes data = RandomBytes(n);
    auto c = CompressToKvzbBuffer(data);
    ASSERT_TRUE(c) << n;
    // Rebuilds the stored length little-endian from bytes 4 to 7; for n = 1000 those bytes are E8
    // 03 00 00.
    EXPECT_EQ((*c)[4] | (*c)[5] << 8 | (*c)[6] << 16 | (*c)[7] << 24, static_cast<int>(n));
    auto back = UncompressKvzbBuffer(*c);
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, data);
  }
  // Deflate's best ratio must stay inside the limit on claimed lengths.
  Bytes zeros(20u << 20, 0);
  // 20u << 20 is 20 MiB; zeros shrink to a tiny stream, so this is the largest expanded-to-packed
  // ratio the length check must admit.
  auto c = CompressToKvzbBuffer(zeros);
  ASSERT_TRUE(c);
  auto back = UncompressKvzbBuffer(*c);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), zeros.size());
}

// Only the four magic bytes are overwritten each turn, so the rest of the container stays valid
// and acceptance depends on the magic alone.
TEST(Kvzb, MagicIsComparedWithoutCase) {
  auto c = *CompressToKvzbBuffer(FromString("hello hello hello"));
  struct Case { const char* magic; bool accepted; };
  for (Case k : {Case{"KVZB", true}, Case{"kvzb", true}, Case{"KvZb", true}, Case{"KVZC", false},
                 Case{"MSCF", false}}) {
    std::copy(k.magic, k.magic + 4, c.begin());
    EXPECT_EQ(UncompressKvzbBuffer(c).has_value(), k.accepted) << k.magic;
  }
}

TEST(Kvzb, RefusesBadLengthsAndDamagedStreams) {
  // 5000 'a' characters plus the four-letter tail make 5004 bytes, so a stored length of 5003 is
  // exactly one byte short.
  Bytes data = FromString(std::string(5000, 'a') + "tail");
  const Bytes good = *CompressToKvzbBuffer(data);
  // Returns a copy of the good container with bytes 4 to 7 replaced by n in little-endian order,
  // leaving the stream untouched.
  auto withLength = [&](std::uint32_t n) {
    Bytes c = good;
    for (int i = 0; i < 4; ++i) c[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    return c;
  };
  // Stored length smaller than the real data: zlib runs out of room.
  EXPECT_FALSE(UncompressKvzbBuffer(withLength(5003)));
  // A claim no deflate stream of this size could honour is refused before any allocation.
  EXPECT_FALSE(UncompressKvzbBuffer(withLength(0xFFFFFFF0u)));
  // One past the limit MaxKvzbExpandedLength gives for this container's size must be refused,
  // which pins the boundary at exactly that value.
  EXPECT_FALSE(UncompressKvzbBuffer(withLength(static_cast<std::uint32_t>(MaxKvzbExpandedLength(good.size()) + 1))));
  // A larger but possible claim gives what the stream really holds.
  auto longer = UncompressKvzbBuffer(withLength(6000));
  ASSERT_TRUE(longer);
  EXPECT_EQ(*longer, data);
  // Damage: cut short, flipped byte in the stream, header only, fewer than 8 bytes.
  Bytes cut(good.begin(), good.end() - 5);
  EXPECT_FALSE(UncompressKvzbBuffer(cut));
  Bytes flipped = good;
  flipped[good.size() - 2] ^= 0x55;  // the Adler-32
  EXPECT_FALSE(UncompressKvzbBuffer(flipped));
  EXPECT_FALSE(UncompressKvzbBuffer(ByteView(good.data(), 8)));
  EXPECT_FALSE(UncompressKvzbBuffer(ByteView(good.data(), 6)));
}

// Checks that the file and sink paths write byte for byte the container CompressToKvzbBuffer
// makes, that unpacking gives back the input, and that a null sink is refused in both directions.
TEST(Kvzb, FilesAndSinks) {
  test::ScratchDir dir;
  const Bytes data = RandomBytes(3000);
  const std::string packed = (dir / "p.kvz").string();
  ASSERT_TRUE(CompressToKvzbFile(data, packed));
  auto container = LoadFileToBuffer(packed);
  ASSERT_TRUE(container);
  EXPECT_EQ(*container, *CompressToKvzbBuffer(data));
  const std::string unpacked = (dir / "u.bin").string();
  ASSERT_TRUE(UncompressKvzbToFile(*container, unpacked));
  EXPECT_EQ(test::ReadFile(unpacked), std::string(data.begin(), data.end()));

  VectorSink sink;
  ASSERT_TRUE(CompressToKvzbObject(data, &sink));
  EXPECT_EQ(sink.bytes(), *container);
  VectorSink expanded;
  ASSERT_TRUE(UncompressKvzbToObject(*container, &expanded));
  EXPECT_EQ(expanded.bytes(), data);
  EXPECT_FALSE(UncompressKvzbToObject(*container, nullptr));
  EXPECT_FALSE(CompressToKvzbObject(data, nullptr));

  // A damaged container creates no file.
  Bytes bad = *container;
  // An 'X' in the first magic byte makes the header unrecognisable; the check below shows no
  // output file is left.
  bad[0] = 'X';
  EXPECT_FALSE(UncompressKvzbToFile(bad, (dir / "never").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "never"));
}

// Setting KVCD_DEBUG_LOG sends the library's failure traces to a file in the scratch directory; it
// is unset before the log is read back.
TEST(Kvzb, FileFailuresAreTraced) {
  test::ScratchDir dir;
  const std::string log = (dir / "debug.log").string();
  ::setenv("KVCD_DEBUG_LOG", log.c_str(), 1);
  test::WriteFile(dir / "empty", "");
  // An existing but empty file is refused just like a missing one.
  EXPECT_FALSE(LoadFileToBuffer((dir / "empty").string()));
  EXPECT_FALSE(LoadFileToBuffer((dir / "missing").string()));
  // The parent folders do not exist, so the output file cannot be created.
  EXPECT_FALSE(CompressToKvzbFile(FromString("x"), (dir / "no/such/folder/f").string()));
  ::unsetenv("KVCD_DEBUG_LOG");
  const std::string text = test::ReadFile(log);
  // Each trace line has the failing function in brackets, the action, the full path and the error
  // number, and ends with a newline.
  EXPECT_NE(text.find("[LoadFileToBuffer()]: Can't OPEN file " + (dir / "missing").string() + ", error = 2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[CompressToKvzbFile()]: Can't create file "), std::string::npos) << text;
}

// Resource names and types are both matched without case, and an entry under a different type
// counts as absent.
TEST(Kvzb, ResourcesAreFoundByNameAndTypeWithoutCase) {
  const Bytes data = FromString("the uninstaller program");
  const Bytes container = *CompressToKvzbBuffer(data);
  const Bytes other = FromString("MSCF....");
  // Each entry is name, type and bytes; the MAIN entry's type is CAB, so every lookup that
  // requires KVZB passes over it.
  ResourceModule module({{"UNINSTALL", "KVZB", container}, {"MAIN", "CAB", other}});

  VectorSink sink;
  std::uint32_t length = 0;
  // The last argument receives the expanded length, here the 23 bytes of the text.
  ASSERT_TRUE(LoadKvzbResource(module, "uninstall", &sink, &length));
  EXPECT_EQ(sink.bytes(), data);
  EXPECT_EQ(length, data.size());
  VectorSink raw;
  // The raw variant hands over the stored container unchanged, without expanding it.
  ASSERT_TRUE(LoadRawKvzbResource(module, "UNINSTALL", &raw));
  EXPECT_EQ(raw.bytes(), container);
  EXPECT_EQ(GetKvzbResourceSize(module, "UNINSTALL"), container.size());
  // "MAIN" exists, but not with type "KVZB".
  EXPECT_EQ(GetKvzbResourceSize(module, "MAIN"), 0u);
  VectorSink none;
  EXPECT_FALSE(LoadKvzbResource(module, "MAIN", &none));
  EXPECT_FALSE(LoadRawKvzbResource(module, "BACK", &none));
  EXPECT_FALSE(LoadKvzbResource(module, "UNINSTALL", nullptr));
}

// A reader that gives its bytes in pieces of the given sizes, in turn, and counts what it gave.
class ChunkedReader : public ByteReader {
 public:
  ChunkedReader(ByteView bytes, std::vector<std::size_t> pieces) : bytes_(bytes), pieces_(std::move(pieces)) {}
  // Each call takes the next piece size, cycling through the list, and gives the smallest of the
  // capacity, that piece and what remains. End comes only once nothing remains, and turn_ advances
  // on that call too. The list needs at least one size, since its size is a divisor.
  Status Read(void* buffer, std::size_t capacity, std::size_t& got) override {
    const std::size_t piece = pieces_[turn_++ % pieces_.size()];
    got = std::min({capacity, piece, bytes_.size() - given});
    if (got == 0) return Status::End;
    std::memcpy(buffer, bytes_.data() + given, got);
    given += got;
    return Status::Ok;
  }
  // Total bytes handed out so far; tests compare it with the container's end to see how far past
  // the stream the decoder read.
  std::size_t given = 0;

 private:
  ByteView bytes_;
  std::vector<std::size_t> pieces_;
  std::size_t turn_ = 0;
};

// An input without end: `head` once, then `pattern` over and over. Counts what it gave.
class EndlessReader : public ByteReader {
 public:
  EndlessReader(Bytes head, Bytes pattern) : head_(std::move(head)), pattern_(std::move(pattern)) {}
  // Always fills the whole capacity and returns Ok, never End, so only the decoder's own limits
  // can stop it. Bytes come from head while the running count is inside it, then from pattern
  // indexed by the count past head, so pattern must not be empty.
  Status Read(void* buffer, std::size_t capacity, std::size_t& got) override {
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (got = 0; got < capacity; ++got, ++given) {
      out[got] = given < head_.size() ? head_[given] : pattern_[(given - head_.size()) % pattern_.size()];
    }
    return Status::Ok;
  }
  // Counts every byte ever given, in 64 bits, since bounded-reading tests let the decoder read
  // far.
  std::uint64_t given = 0;

 private:
  Bytes head_, pattern_;
};

// Fails at its `failAt`-th read; gives the bytes before that.
class FailingReader : public ByteReader {
 public:
  // Wraps a reader that gives at most 4096 bytes per call; reads are numbered from 1, so failAt 1
  // fails the very first call.
  FailingReader(ByteView bytes, int failAt) : inner_(bytes, {4096}), failAt_(failAt) {}
  Status Read(void* buffer, std::size_t capacity, std::size_t& got) override {
    if (++reads_ == failAt_) return Status::Failed;
    return inner_.Read(buffer, capacity, got);
  }

 private:
  ChunkedReader inner_;
  int failAt_;
  int reads_ = 0;
};

// Accepts `room` bytes, then fails.
class FullSink : public ByteSink {
 public:
  explicit FullSink(std::size_t room) : room_(room) {}
  // A write that does not fit is refused whole and leaves room_ unchanged, so exactly room bytes
  // can be accepted in total; the bytes themselves are dropped.
  bool Write(const void*, std::size_t size) override {
    if (size > room_) return false;
    room_ -= size;
    return true;
  }
  bool Flush() override { return true; }

 private:
  std::size_t room_;
};

// Builds the 8-byte header for a stored length, little-endian: 100000 gives A0 86 01 00 after the
// magic.
Bytes Header(std::uint32_t stored) {
  Bytes h = {'K', 'V', 'Z', 'B', 0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<std::uint8_t>(stored >> (8 * i));
  return h;
}

// zlib's own one-call compression, the reference the streamed packer must match byte for byte.
Bytes ZlibCompress(const Bytes& data) {
  // compressBound gives the largest size compress can need; compress then overwrites room with the
  // real size, which the resize keeps.
  uLongf room = ::compressBound(static_cast<uLong>(data.size()));
  Bytes out(room);
  EXPECT_EQ(::compress(out.data(), &room, data.data(), static_cast<uLong>(data.size())), Z_OK);
  out.resize(room);
  return out;
}

// The piece patterns cover one whole 64 KiB read, single bytes, odd sizes around 64 KiB, and one
// piece larger than 64 KiB. Every split must give zlib's exact bytes, so the output cannot depend
// on how the input arrives. The empty input checks that a complete stream is still written.
TEST(KvzbStream, PackedStreamIsZlibsWhateverTheReadSizes) {
  Bytes mixed = RandomBytes(150000, 3);
  // Overwriting every third byte gives data that is neither random nor uniform.
  for (std::size_t i = 0; i < mixed.size(); i += 3) mixed[i] = 'x';  // compressible in parts
  const std::vector<std::vector<std::size_t>> pieces = {{65536}, {1}, {7, 65537, 3}, {100000}};
  for (const Bytes& data : {Bytes(), RandomBytes(1000), mixed}) {
    const Bytes reference = ZlibCompress(data);
    for (const auto& p : pieces) {
      ChunkedReader in(data, p);
      VectorSink out;
      std::uint64_t length = 0;
      ASSERT_EQ(DeflateKvzbData(in, out, length), KvzbStatus::Ok);
      EXPECT_EQ(length, data.size());
      EXPECT_EQ(out.bytes(), reference) << data.size() << " bytes, pieces of " << p[0];
    }
    // The whole container is the header and that stream.
    Bytes container = Header(static_cast<std::uint32_t>(data.size()));
    container.insert(container.end(), reference.begin(), reference.end());
    EXPECT_EQ(*CompressToKvzbBuffer(data), container);
  }
}

// Four junk bytes follow the container and must be ignored. The reader may hand out at most one
// piece past the stream's end, with the last listed size as that allowance, so with pieces of 1
// only one extra byte may be read.
TEST(KvzbStream, ExpandsWhateverTheReadSizesAndIgnoresWhatFollowsTheStream) {
  const Bytes data = RandomBytes(200000, 5);
  Bytes container = *CompressToKvzbBuffer(data);
  const std::size_t end = container.size();
  container.insert(container.end(), {'j', 'u', 'n', 'k'});
  for (const std::vector<std::size_t>& p : {std::vector<std::size_t>{1}, {3, 65536}, {1 << 20}}) {
    ChunkedReader in(container, p);
    VectorSink out;
    std::uint64_t expanded = 0;
    // The second argument takes the input's total size where known; these inputs pass none.
    ASSERT_EQ(UncompressKvzbStream(in, std::nullopt, out, &expanded), KvzbStatus::Ok);
    EXPECT_EQ(out.bytes(), data);
    EXPECT_EQ(expanded, data.size());
    EXPECT_LE(in.given, end + p.back()) << "read on past the stream's end";
  }
}

// A wrong magic or anything shorter than the header gives NotAContainer. A right magic with a bad
// or missing stream gives Damaged, and a stream that expands past its stored length gives
// LongerThanStored.
TEST(KvzbStream, RefusesWhatIsNoContainerAfterItsHeader) {
  // /dev/zero, say: eight bytes are read, nothing more.
  EndlessReader zeros({}, {0});
  VectorSink out;
  EXPECT_EQ(UncompressKvzbStream(zeros, std::nullopt, out), KvzbStatus::NotAContainer);
  // Exactly the header is taken from a source that never ends, so a wrong magic stops the input at
  // once.
  EXPECT_EQ(zeros.given, kKvzbHeaderSize);
  EXPECT_TRUE(out.bytes().empty());

  struct Case {
    const char* what;
    Bytes bytes;
    KvzbStatus status;
  };
  const Bytes good = *CompressToKvzbBuffer(FromString(std::string(3000, 'a')));
  Bytes cut(good.begin(), good.end() - 3);
  Bytes flipped = good;
  // Byte 10 lies inside the deflate data, two bytes past the header.
  flipped[10] ^= 0xFF;
  Bytes shortClaim = good;
  // Bytes 4 and 5 set the low half of the length to 10; bytes 6 and 7 are already zero because
  // 3000 fits in 16 bits, so the claim is 10 bytes against 3000 real ones.
  shortClaim[4] = 10;
  shortClaim[5] = 0;
  const Case cases[] = {
      {"empty", {}, KvzbStatus::NotAContainer},
      {"seven bytes", Bytes(good.begin(), good.begin() + 7), KvzbStatus::NotAContainer},
      {"other magic", FromString("MSCF0000xxxxxxxx"), KvzbStatus::NotAContainer},
      {"header only", Bytes(good.begin(), good.begin() + 8), KvzbStatus::Damaged},
      {"cut short", cut, KvzbStatus::Damaged},
      {"damaged", flipped, KvzbStatus::Damaged},
      {"stored length too small", shortClaim, KvzbStatus::LongerThanStored},
  };
  for (const Case& k : cases) {
    MemoryReader in(k.bytes);
    VectorSink sink;
    EXPECT_EQ(UncompressKvzbStream(in, std::nullopt, sink), k.status) << k.what;
  }
  // A claim the size could never hold is refused from the header alone.
  Bytes huge = good;
  // All four length bytes at 0xFF claim 4294967295 bytes, which no input of huge.size() bytes
  // could expand to. Reading one byte per call shows that only the header is consumed before the
  // refusal.
  for (int i = 4; i < 8; ++i) huge[i] = 0xFF;
  ChunkedReader in(huge, {1});
  VectorSink sink;
  EXPECT_EQ(UncompressKvzbStream(in, huge.size(), sink), KvzbStatus::ImpossibleLength);
  EXPECT_EQ(in.given, kKvzbHeaderSize);
}

TEST(KvzbStream, EndlessInputsEndAfterBoundedReading) {
  const std::uint32_t stored = 100000;
  // Empty stored deflate blocks forever: the stream never ends and never yields a byte.
  Bytes head = Header(stored);
  head.insert(head.end(), {0x78, 0x9C});
  EndlessReader empty(head, {0x00, 0x00, 0x00, 0xFF, 0xFF});
  VectorSink none;
  EXPECT_EQ(UncompressKvzbStream(empty, std::nullopt, none), KvzbStatus::StreamTooLong);
  // The bound allows the header, twice the stored length of input, and two 64 KiB buffers of
  // slack: 8 + 200000 + 131072 bytes here.
  EXPECT_LE(empty.given, 8 + 2 * std::uint64_t{stored} + 65536 + 65536);
  EXPECT_TRUE(none.bytes().empty());

  // Stored blocks of 100 bytes forever: it stops as soon as the data passes the stored length.
  Bytes block = {0x00, 100, 0, static_cast<std::uint8_t>(~100), 0xFF};
  block.resize(block.size() + 100, 'z');
  EndlessReader endless(head, block);
  // The sink takes exactly the stored 100000 bytes. Expecting LongerThanStored rather than
  // WriteFailed means the excess must be reported before the sink is asked for more.
  FullSink counted(stored);
  EXPECT_EQ(UncompressKvzbStream(endless, std::nullopt, counted), KvzbStatus::LongerThanStored);
  // At 105 input bytes per 100 output, reaching 100000 bytes takes 105000 bytes of blocks; the
  // bound adds the header and 131072 bytes of slack.
  EXPECT_LE(endless.given, 8 + std::uint64_t{stored} * 105 / 100 + 2 * 65536);
}

TEST(KvzbStream, ReadAndWriteFailuresAreReported) {
  const Bytes data = RandomBytes(300000, 8);
  const Bytes container = *CompressToKvzbBuffer(data);
  // failAt 1 fails on the first call, while 2 and 5 fail after some input was taken. Each case
  // must report the source's failure rather than damage, both when unpacking and when packing.
  for (int failAt : {1, 2, 5}) {
    FailingReader in(container, failAt);
    VectorSink out;
    EXPECT_EQ(UncompressKvzbStream(in, std::nullopt, out), KvzbStatus::ReadFailed) << failAt;
    FailingReader raw(data, failAt);
    VectorSink packed;
    std::uint64_t length = 0;
    EXPECT_EQ(DeflateKvzbData(raw, packed, length), KvzbStatus::ReadFailed) << failAt;
  }
  MemoryReader in(container);
  // 300000 expanded bytes are three times what this sink holds, so writing must fail.
  FullSink full(100000);
  EXPECT_EQ(UncompressKvzbStream(in, std::nullopt, full), KvzbStatus::WriteFailed);
  MemoryReader raw(data);
  // Random data barely shrinks, so its packed stream far exceeds the 1000 bytes this sink accepts.
  FullSink small(1000);
  std::uint64_t length = 0;
  EXPECT_EQ(DeflateKvzbData(raw, small, length), KvzbStatus::WriteFailed);
}

TEST(KvzbStream, FilesPipesAndWhatTheyLeaveBehind) {
  test::ScratchDir dir;
  const Bytes data = RandomBytes(100000, 9);
  test::WriteFile(dir / "in", std::string(data.begin(), data.end()));
  const std::string packed = (dir / "p.kvzb").string(), unpacked = (dir / "out").string();
  ASSERT_EQ(PackKvzbFile((dir / "in").string(), packed), KvzbStatus::Ok);
  const std::string container = test::ReadFile(packed);
  EXPECT_EQ(Bytes(container.begin(), container.end()), *CompressToKvzbBuffer(data));
  ASSERT_EQ(UnpackKvzbFile(packed, unpacked), KvzbStatus::Ok);
  EXPECT_EQ(test::ReadFile(unpacked), std::string(data.begin(), data.end()));

  // From a pipe: the length is known only at the end and stored then.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text = "through a pipe";
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fds[1]);
  const std::string fromPipe = (dir / "pipe.kvzb").string();
  // /dev/fd/N opens the pipe's read end by path, giving an input whose size is not known in
  // advance.
  ASSERT_EQ(PackKvzbFile("/dev/fd/" + std::to_string(fds[0]), fromPipe), KvzbStatus::Ok);
  ::close(fds[0]);
  const std::string piped = test::ReadFile(fromPipe);
  EXPECT_EQ(Bytes(piped.begin(), piped.end()), *CompressToKvzbBuffer(FromString(text)));

  // Failures leave no output file and no temporary beside it.
  struct Case {
    const char* what;
    std::string in;
    KvzbStatus status;
  };
  // Half the container keeps a valid header with a truncated stream, so it is Damaged, while the
  // plain input file lacks the magic.
  test::WriteFile(dir / "cut", container.substr(0, container.size() / 2));
  const Case cases[] = {
      {"endless zeros", "/dev/zero", KvzbStatus::NotAContainer},
      {"not a container", (dir / "in").string(), KvzbStatus::NotAContainer},
      {"cut in half", (dir / "cut").string(), KvzbStatus::Damaged},
      {"missing", (dir / "missing").string(), KvzbStatus::ReadFailed},
  };
  // Every case writes to the same name, so a file left behind by any one case is caught by the
  // check that follows it.
  for (const Case& k : cases) {
    EXPECT_EQ(UnpackKvzbFile(k.in, (dir / "never").string()), k.status) << k.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "never")) << k.what;
  }
  EXPECT_EQ(PackKvzbFile((dir / "in").string(), (dir / "no/such/folder/p").string()), KvzbStatus::WriteFailed);
  // 4 GiB (a sparse file) is refused from its size, before anything is read.
  const std::string big = (dir / "big").string();
  const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // Truncating to 1 << 32 makes a 4 GiB file without writing data, one byte more than the 32-bit
  // length field can hold.
  ASSERT_EQ(::ftruncate(fd, off_t{1} << 32), 0);
  ::close(fd);
  EXPECT_EQ(PackKvzbFile(big, (dir / "never").string()), KvzbStatus::TooLarge);
  EXPECT_FALSE(std::filesystem::exists(dir / "never"));
  // The directory must hold only the files the test made itself, so no failed pack or unpack left
  // a temporary or partial output.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"big", "cut", "in", "out", "p.kvzb", "pipe.kvzb"}));
}

}  // namespace
}  // namespace kv::common
