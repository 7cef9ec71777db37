// Database benchmarks over generated databases of 10 000, 100 000 and 1 000 000 discs (made once
// per run in $KVCD_BENCH_DIR, default /tmp/kvcd-bench). Each speed goal is a ratio to a baseline
// measured in the same run: the sequential read of the database file.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "bench/db_generator.h"
#include "player/database/database.h"
#include "player/database/disc_identity.h"
#include "player/database/index_file.h"

namespace {

namespace fs = std::filesystem;
using namespace kv;

// The folder is `<base>/db<discs>`, for example /tmp/kvcd-bench/db100000. A database is generated
// only when its index file is missing, so every benchmark of the same size, and every later run,
// reuses it.
fs::path Folder(std::int64_t discs) {
  const char* base = std::getenv("KVCD_BENCH_DIR");
  const fs::path folder = fs::path(base && *base ? base : "/tmp/kvcd-bench") / ("db" + std::to_string(discs));
  if (!fs::exists(folder / db::kIndexFileName)) bench::GenerateDatabase(folder, static_cast<std::uint64_t>(discs));
  return folder;
}

// The baseline: reading the whole database file sequentially (cached after the first pass).
void BM_SequentialRead(benchmark::State& state) {
  const fs::path path = Folder(state.range(0)) / db::kDatabaseFileName;
  // One 1 MiB buffer is allocated outside the timed loop, so each iteration times only open, the
  // reads and close.
  std::string buffer(1 << 20, '\0');
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t n;
    std::uint64_t total = 0;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<std::uint64_t>(n);
    ::close(fd);
    // Keeps the compiler from dropping the read loop, whose only result is `total`.
    benchmark::DoNotOptimize(total);
  }
  // The bytes of every iteration are reported, so the output shows a throughput that the other
  // benchmarks can be compared against.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}
BENCHMARK(BM_SequentialRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SearchDiscs(benchmark::State& state) {
  db::Database database(Folder(state.range(0)));
  // The index is loaded once, outside the loop, so only the search is timed.
  database.LoadIndex();
  std::size_t found = 0;
  for (auto _ : state) {
    platform::WorkerBlock block;
    found = database.SearchDiscs({.Title = "summer rain"}, block).size();
  }
  // Reports how many discs the last search found, as a check that the searches really matched
  // something.
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchDiscs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadIndex(benchmark::State& state) {
  const fs::path folder = Folder(state.range(0));
  std::size_t memory = 0, entries = 0;
  for (auto _ : state) {
    // The database is built inside the loop, so each of the iterations times a whole load from the
    // index file.
    db::Database database(folder);
    database.LoadIndex();
    memory = database.Index().MemoryBytes();
    entries = database.Index().Count();
    // A load that reports its index as changed did not take the generated file as it stood, which
    // would make the timing meaningless.
    if (database.IndexChanged()) state.SkipWithError("the generated index was not trusted");
  }
  const double dbi = static_cast<double>(fs::file_size(folder / db::kIndexFileName));
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["dbi_MB"] = dbi / 1e6;
  state.counters["index_MB"] = static_cast<double>(memory) / 1e6;
  // The memory taken per byte of index file. For example, 50 MB in memory from a 25 MB file gives
  // 2.
  state.counters["index_per_dbi"] = static_cast<double>(memory) / dbi;
  rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is in kilobytes on Linux, so this is MiB. It is the peak of the whole process,
  // including every benchmark that ran before.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// A fixed count of three loads, as each load of the largest database is slow.
BENCHMARK(BM_LoadIndex)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps one loaded database per disc count in a static map, for the life of the process. The first
// call for a count opens it and loads its index, and later calls reuse it untimed.
db::Database& Loaded(std::int64_t discs) {
  static std::map<std::int64_t, std::unique_ptr<db::Database>> open;
  auto& slot = open[discs];
  if (!slot) {
    slot = std::make_unique<db::Database>(Folder(discs));
    slot->LoadIndex();
  }
  return *slot;
}

void BM_FindByCddbId(benchmark::State& state) {
  db::Database& database = Loaded(state.range(0));
  const std::size_t n = database.Index().Count();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto v = database.Index().ViewAt(i);
    benchmark::DoNotOptimize(database.FindByCddbId(v.CddbId));
    // 7919 is prime, so unless n is a multiple of it, the walk visits every entry before
    // repeating. It jumps across the index instead of following its order.
    i = (i + 7919) % n;
  }
}
BENCHMARK(BM_FindByCddbId)->Arg(1000000);

void BM_SaveToDatabase(benchmark::State& state) {
  // A copy of the generated database, so appends don't change the others' input.
  const fs::path source = Folder(state.range(0));
  // For example db1000000-save, next to the generated folder.
  const fs::path folder = source.string() + "-save";
  // Clears what an earlier, interrupted run may have left.
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(source / db::kDatabaseFileName, folder / db::kDatabaseFileName);
  fs::copy_file(source / db::kIndexFileName, folder / db::kIndexFileName);
  db::Database database(folder);
  database.Open();
  db::CDisqueObject disc;
  // A disc of 10 tracks with its lead-out at frame 200000; FillDiscFromToc derives the disc's
  // fields from it.
  db::FillDiscFromToc({{150, 20000, 40000, 60000, 80000, 100000, 120000, 140000, 160000, 180000}, 200000}, disc);
  disc.Title = "Benchmark";
  disc.Artist = "Saver";
  std::int32_t n = 0;
  for (auto _ : state) {
    // n runs -1, -2, ... while the generated discs are numbered from 1, so each save is a disc the
    // database does not yet hold.
    disc.InternalId = --n;  // a new disc every time: the index grows at the front
    disc.CddbId = n;
    if (!database.SaveToDatabase(disc)) state.SkipWithError("save failed");
  }
  // The copy is removed so the next run starts again from the generated files.
  fs::remove_all(folder);
}
BENCHMARK(BM_SaveToDatabase)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
