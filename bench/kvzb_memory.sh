#!/usr/bin/env bash
# Peak memory (maximum resident set, from GNU time) of `kvcd kvzb pack` and `unpack` of a large file,
# and of `unpack` of /dev/zero (an input without end). Both directions stream: the peak stays at a
# few MB whatever SIZE is. The input is mixed data (random 1 MiB blocks and zeros), so the container
# is large as well.
# usage: bench/kvzb_memory.sh [BUILD_DIR] [SIZE_MIB] [WORK_DIR]  (defaults: build, 3072, a temporary folder)
set -euo pipefail
build=${1:-build}
size_mib=${2:-3072}
kvcd=$(cd "$build" && pwd)/tools/kvcd/kvcd
if [ -n "${3:-}" ]; then
  mkdir -p "$3"
  work=$(mktemp -d "$3/kvzb_memory.XXXXXX")
else
  work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/in" "$size_mib" <<'PY'
import os, sys
path, mib = sys.argv[1], int(sys.argv[2])
block = os.urandom(1 << 20)
zeros = bytes(1 << 20)
with open(path, "wb") as f:
    for i in range(mib):
        f.write(block if i % 2 else zeros)
PY
peak() {  # label, command...: prints the label, the peak RSS in MB and the wall time
  local label=$1; shift
  /usr/bin/time -f "%M %e" -o "$work/time" "$@" 2>"$work/stderr" || true
  read -r kb seconds < <(tail -n 1 "$work/time")
  printf '%-34s peak %6.1f MB  %7.1f s\n' "$label" "$(echo "$kb / 1024" | bc -l)" "$seconds"
}
echo "input: $size_mib MiB"
peak "kvzb pack" "$kvcd" kvzb pack "$work/in" "$work/packed"
ls -l "$work/packed" | awk '{printf "container: %d bytes\n", $5}'
peak "kvzb unpack" "$kvcd" kvzb unpack "$work/packed" "$work/out"
cmp -s "$work/in" "$work/out" && echo "round trip: identical" || echo "round trip: DIFFERENT"
peak "kvzb unpack /dev/zero" "$kvcd" kvzb unpack /dev/zero "$work/never"
