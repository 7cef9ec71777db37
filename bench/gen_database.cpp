// bench_gen_database FOLDER COUNT [SEED [FIRST]]: writes a benchmark database of COUNT discs numbered
// from FIRST (default 1).

#include <cstdio>
#include <cstdlib>

#include "bench/db_generator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_gen_database FOLDER COUNT [SEED [FIRST]]\n");
    return 2;
  }
  const auto result = kv::bench::GenerateDatabase(argv[1], std::strtoull(argv[2], nullptr, 10),
                                                  argc > 3 ? static_cast<std::uint32_t>(std::atoi(argv[3])) : 1,
                                                  argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1);
  std::printf("%llu records, %llu live discs, %llu bytes\n", static_cast<unsigned long long>(result.records),
              static_cast<unsigned long long>(result.liveDiscs), static_cast<unsigned long long>(result.bytes));
  return 0;
}
