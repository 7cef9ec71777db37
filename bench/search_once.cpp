// bench_search_once FOLDER ARTIST: loads the index of the database in FOLDER (not timed), then runs
// SearchDiscs once with the artist criterion, as the player does with its index loaded, and prints
// the seconds it took and the number of discs found: "SECONDS FOUND".

#include <chrono>
#include <cstdio>

#include "player/database/database.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_search_once FOLDER ARTIST\n");
    return 2;
  }
  kv::db::Database database(argv[1]);
  database.LoadIndex();
  kv::platform::WorkerBlock block;
  const auto start = std::chrono::steady_clock::now();
  const auto found = database.SearchDiscs({.Artist = argv[2]}, block);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %zu\n", took.count(), found.size());
  return 0;
}
