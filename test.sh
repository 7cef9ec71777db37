#!/usr/bin/env bash
# Builds everything and runs every test:
#   1. the main build (g++) and all its suites;
#   2. a clang build with AddressSanitizer + UndefinedBehaviorSanitizer that runs the core suites
#      and the fuzz targets, each briefly on its corpus (KVCD_FUZZ_SECONDS, default 12).
# Set KVCD_SKIP_SANITIZE=1 to run only the first part (quick local runs).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/kvcd-ccache}
export CTEST_OUTPUT_ON_FAILURE=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

if [ "${KVCD_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKVCD_SANITIZE=ON -DKVCD_FUZZ=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  ./scripts/run-fuzzers.sh build-asan "${KVCD_FUZZ_SECONDS:-12}"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan -j "$jobs" -L core --output-on-failure
fi
