#!/usr/bin/env bash
# Runs every libFuzzer target of a build for a few seconds on a copy of its seed corpus.
# usage: scripts/run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=${1:?build folder}
seconds=${2:-12}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shopt -s nullglob
targets=("$build"/tests/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then echo "fuzz: no targets"; exit 0; fi
run_one() {
  local t=$1 name corpus
  name=$(basename "$t")
  corpus="$work/$name"
  mkdir -p "$corpus"
  [ -d "$here/tests/fuzz/corpus/${name#fuzz_}" ] && cp -r "$here/tests/fuzz/corpus/${name#fuzz_}/." "$corpus/"
  if "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
       -artifact_prefix="$work/$name-" "$corpus" >"$work/$name.log" 2>&1; then
    echo "fuzz: $name ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs in ${seconds}s)"
  else
    echo "fuzz: $name FAILED"; tail -n 60 "$work/$name.log"; return 1
  fi
}
status=0
running=0
pids=()
for t in "${targets[@]}"; do
  run_one "$t" & pids+=($!)
  running=$((running + 1))
  if [ $running -ge 2 ]; then wait "${pids[0]}" || status=1; pids=("${pids[@]:1}"); running=$((running - 1)); fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
