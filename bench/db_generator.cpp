/*
 * Generates the benchmark database. A Mersenne Twister seeded with `seed` draws each disc's table
 * of contents, texts and fates. Each disc is stored as one or two records through an ArchiveWriter
 * into a BufferedFile that begins with the database header. A DiscIndex follows only the live
 * records, keyed by their byte positions in the file. Once the data file is closed, that index is
 * written as the index file. The same seed, count and standard library give the same sequence of
 * draws.
 */
#include "bench/db_generator.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "player/database/archive.h"
#include "player/database/database_file.h"
#include "player/database/disc_identity.h"
#include "player/database/disc_index.h"
#include "player/database/index_file.h"

namespace kv::bench {

namespace {

const char* const kWords[] = {"Love",  "Night", "Blue",  "River", "Song",   "Heart",  "Dream", "Fire",  "Rain",
                              "Light", "Road",  "Time",  "Home",  "Dance",  "Summer", "Stone", "Moon",  "Gold",
                              "Angel", "City",  "Wild",  "Slow",  "Little", "Broken", "Sweet", "Ocean", "Winter"};
const char* const kCategories[] = {"rock", "pop", "jazz", "classical", "blues", "country", "folk", "misc", "soundtrack",
                                   "reggae", "newage", "data"};

// The word count is drawn uniformly in [minWords, maxWords], and each word is picked from kWords
// by modulo. For example, a draw of 3 gives something like "Blue River Song", joined by single
// spaces.
std::string Words(std::mt19937& rng, int minWords, int maxWords) {
  std::string text;
  const int n = std::uniform_int_distribution<int>(minWords, maxWords)(rng);
  for (int i = 0; i < n; ++i) {
    if (i) text += ' ';
    text += kWords[rng() % (sizeof kWords / sizeof *kWords)];
  }
  return text;
}

// Appends to a file through a large buffer.
class BufferedFile : public db::ByteSink {
 public:
  // If fopen fails, f_ stays null and every Write and Flush returns false.
  explicit BufferedFile(const std::filesystem::path& path) : f_(std::fopen(path.c_str(), "wb")) {}
  ~BufferedFile() override {
    if (f_) std::fclose(f_);
  }
  bool Write(const void* data, std::size_t n) override {
    // Counted before writing, so Written() is the offset where the next record starts. The
    // generator takes that offset as the record's position.
    written_ += n;
    return f_ && std::fwrite(data, 1, n, f_) == n;
  }
  bool Flush() override { return f_ && std::fflush(f_) == 0; }
  std::uint64_t Written() const { return written_; }

 private:
  std::FILE* f_;
  std::uint64_t written_ = 0;
};

}  // namespace

GeneratedDatabase GenerateDatabase(const std::filesystem::path& folder, std::uint64_t discs, std::uint32_t seed,
                                   std::uint64_t first) {
  std::filesystem::create_directories(folder);
  std::mt19937 rng(seed);
  GeneratedDatabase result;
  db::DiscIndex index;
  {
    BufferedFile out(folder / db::kDatabaseFileName);
    const std::string header = db::DatabaseHeader();
    out.Write(header.data(), header.size());
    db::CDisqueObject disc;
    std::vector<std::uint64_t> artists;
    for (std::uint64_t i = 0; i < discs; ++i) {
      db::TableOfContents toc;
      // 8 to 20 tracks. The first starts at frame 150 to 249, and each track lasts 9000 to 25000
      // frames.
      const int tracks = std::uniform_int_distribution<int>(8, 20)(rng);
      std::int32_t offset = 150 + static_cast<std::int32_t>(rng() % 100);
      for (int t = 0; t < tracks; ++t) {
        toc.trackOffsets.push_back(offset);
        offset += std::uniform_int_distribution<int>(9000, 25000)(rng);
      }
      toc.leadOut = offset;
      db::FillDiscFromToc(toc, disc);
      // Unique ids per disc (random tables of contents would repeat some): an odd multiplier is a
      // one-to-one map of the disc number.
      disc.CddbId = static_cast<std::int32_t>(static_cast<std::uint32_t>(first + i) * 2654435761u);
      disc.InternalId = static_cast<std::int32_t>(first + i);
      disc.Title = Words(rng, 1, 4);
      // Discs 0, 40, 80, ... share one artist, which gives the database one very large artist.
      disc.Artist = i % 40 == 0 ? "Various Artists" : Words(rng, 1, 3);
      disc.Category = kCategories[rng() % (sizeof kCategories / sizeof *kCategories)];
      // Years 1960 to 2019.
      disc.Year = std::to_string(1960 + rng() % 60);
      disc.Copyright = i % 3 == 0 ? "(c) " + Words(rng, 1, 2) + " Records" : "";
      disc.ExtendedData = i % 5 == 0 ? Words(rng, 3, 12) : "";
      disc.CddbServer = i % 2 ? "freedb.freedb.org" : "";
      for (auto& t : disc.Tracks) t.Title = Words(rng, 1, 5);
      // `disc` is reused from one disc to the next, so fields that are not set again are cleared
      // here.
      disc.PlayList.clear();
      // 10% of the discs were saved twice (the first record superseded), 3% deleted afterwards:
      // every record of a deleted disc is dead, as a deletion leaves them.
      const int saves = rng() % 10 == 0 ? 2 : 1;
      // About one disc in 33 is deleted.
      const bool deleted = rng() % 33 == 0;
      for (int s = 0; s < saves; ++s) {
        if (s == 1) disc.Title += " (remastered)";
        // The record's start offset, taken before its bytes are written.
        const std::uint64_t position = out.Written();
        // A new writer is made for each record.
        db::ArchiveWriter ar(out);
        if (deleted) {
          // A deleted disc's record is stored with both ids zero. The real ids are restored
          // afterwards.
          const std::int32_t c = disc.CddbId, n = disc.InternalId;
          disc.CddbId = disc.InternalId = 0;
          disc.Store(ar);
          disc.CddbId = c;
          disc.InternalId = n;
        } else {
          disc.Store(ar);
        }
        // Counts every record written, dead ones included.
        ++result.records;
        // Dead records never reach the index.
        if (deleted) continue;
        if (s == 1) {
          // On the second save, the entry pointing at the first record is removed, so the index
          // holds only the newest record of each disc.
          const auto old = index.FirstMatching(disc.CddbId, disc.InternalId);
          if (old != db::DiscIndex::kNoEntry) index.Remove(old);
        }
        // The entry's position is the offset of this record, cast to 32 bits.
        index.Append(db::IndexEntryView{disc.CddbId, disc.InternalId, static_cast<std::int32_t>(position),
                                        disc.TrackCount(), disc.DiscLength, disc.Title, disc.Artist, disc.Category});
      }
    }
    // Taken while the file is still open; it includes the header.
    result.bytes = out.Written();
  }
  // After removals, this is the number of discs minus the deleted ones.
  result.liveDiscs = index.Count();
  db::WriteIndexFile(folder / db::kIndexFileName, index);
  return result;
}

}  // namespace kv::bench
