// report_sample_db DIR [EXTRA]: writes the made-up collection of the report tests as a database in
// DIR, with EXTRA more discs of made-up names (for the report pictures under
// docs/screenshots/report).

#include <cstdio>
#include <cstdlib>

#include "tests/report/sample_discs.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: report_sample_db DIR [EXTRA]\n");
    return 2;
  }
  const int extra = argc == 3 ? std::atoi(argv[2]) : 0;
  return kv::report::testing::WriteSampleDatabase(argv[1], extra < 0 ? 0 : extra) ? 0 : 1;
}
