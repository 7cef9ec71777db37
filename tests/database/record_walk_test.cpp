// The record walk reading the next chunk ahead on a helper thread, or dropping the pages it read,
// must hand out exactly what the walk reading chunk by chunk does: the same records, bytes and texts, the same end, damage and
// read failures, whatever the chunk size and however records fall across chunk ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "player/database/record_walk.h"
#include "tests/database/failing_io.h"
#include "tests/database/generated_database.h"

namespace kv::db {
namespace {

// A record as handed out; whether it was looked at in place depends on the window it fell in, so
// its bytes are checked against the file instead.
struct Seen {
  std::uint64_t position, length;
  std::int32_t cddbId, internalId;
  std::string title, artist;
  bool operator==(const Seen&) const = default;
};

struct WalkResult {
  std::vector<Seen> records;
  bool bytesAsStored = true;  // every record handed in place carries the file's bytes
  std::uint64_t end = 0;
  bool damaged = false, readFailed = false;
};

// `io` serves the walk's chunks (the records it hands to the full decoder are read without it).
WalkResult WalkFile(const std::filesystem::path& path, RecordWalk::Options options, FileIo& io = SystemIo()) {
  WalkResult r;
  auto reader = RecordReader::Open(path);
  if (!reader) return r;
  const std::string file = test::ReadFile(path);
  RecordWalk walk(*reader, kDatabaseHeaderSize, io, options);
  WalkedRecord record;
  while (walk.Next(record)) {
    r.records.push_back({record.position, record.length, record.texts.CddbId, record.texts.InternalId,
                         std::string(record.texts.Title), std::string(record.texts.Artist)});
    if (record.bytes.empty() ? record.decoded == nullptr
                             : record.bytes != std::string_view(file).substr(record.position, record.length))
      r.bytesAsStored = false;
  }
  r.end = walk.End();
  r.damaged = walk.Damaged();
  r.readFailed = walk.ReadFailed();
  return r;
}

// Records from a few hundred bytes to beyond the room a cut record is carried in (64 KiB), after
// the generated database's mix.
std::string MixedDatabase(bool damagedEnd) {
  std::mt19937 rng(7);
  std::string bytes = testing::GeneratedDatabase(rng, false);
  for (int n = 0; n < 40; ++n) {
    CDisqueObject d;
    testing::MakeCompleteDisc(d, 20, n);
    d.Title = "wide " + std::to_string(n);
    d.Artist = "Artist";
    for (auto& t : d.Tracks) t.Title = std::string(static_cast<std::size_t>(n % 7) * 900, 'w');
    bytes += EncodeDiscRecord(d);
  }
  if (damagedEnd) bytes += testing::CutRecord();
  return bytes;
}

TEST(RecordWalkReadAhead, HandsOutWhatTheWalkByChunksDoes) {
  test::ScratchDir dir;
  for (const bool damagedEnd : {false, true}) {
    const auto path = dir / (damagedEnd ? "damaged.dbd" : "whole.dbd");
    test::WriteFile(path, MixedDatabase(damagedEnd));
    const WalkResult expected = WalkFile(path, {RecordWalk::kDefaultChunk, 1, false, false});
    ASSERT_GT(expected.records.size(), 900u);
    EXPECT_EQ(expected.damaged, damagedEnd);
    // Chunks smaller than most records, near the carried room, beyond it, and the default; the
    // rewrite's walk (two chunks held, its pages dropped as it goes).
    for (const std::size_t chunk : {std::size_t(4096), std::size_t(64 << 10) + 1, std::size_t(200 << 10),
                                    RecordWalk::kDefaultChunk}) {
      for (const RecordWalk::Options options : {RecordWalk::Options{chunk, 1, true, false},
                                                RecordWalk::Options{chunk, 2, true, false},
                                                RecordWalk::Options{chunk, 2, false, true}}) {
        SCOPED_TRACE(path.filename().string() + ", chunk " + std::to_string(chunk) + ", buffers " +
                     std::to_string(options.buffers) + (options.readAhead ? ", ahead" : "") +
                     (options.dropBehind ? ", dropping" : ""));
        const WalkResult got = WalkFile(path, options);
        EXPECT_TRUE(got.records == expected.records);
        EXPECT_TRUE(got.bytesAsStored);
        EXPECT_EQ(got.end, expected.end);
        EXPECT_EQ(got.damaged, expected.damaged);
        EXPECT_FALSE(got.readFailed);
      }
    }
  }
}

TEST(RecordWalkReadAhead, AFailedReadEndsTheWalkAsAReadFailure) {
  test::ScratchDir dir;
  const auto path = dir / "whole.dbd";
  test::WriteFile(path, MixedDatabase(false));
  const WalkResult whole = WalkFile(path, {64 << 10, 1, false, false});
  testing::FailingIo io;
  WalkFile(path, {64 << 10, 1, true, false}, io);
  const long long all = io.reads.load();
  ASSERT_GT(all, 20);
  // Failing at the first read, early, half-way and at the last.
  for (const long long reads : {0LL, 1LL, 2LL, 5LL, all / 2, all - 1}) {
    SCOPED_TRACE("reads before the failure: " + std::to_string(reads));
    io.Reset();
    io.readsBefore = reads;
    const WalkResult got = WalkFile(path, {64 << 10, 1, true, false}, io);
    EXPECT_TRUE(got.readFailed);
    EXPECT_FALSE(got.damaged) << "a failed read is not damage: only damage may be cut";
    ASSERT_LE(got.records.size(), whole.records.size());
    EXPECT_TRUE(std::equal(got.records.begin(), got.records.end(), whole.records.begin()));
  }
}

}  // namespace
}  // namespace kv::db
