#!/usr/bin/env bash
# Extraction of a ~100 MB MSZIP cabinet of mixed files (text, binary-like, zeros, many small files),
# made by gcab, with `kvcd cab extract` against `cabextract`, both into the same file system.
# Prints hyperfine's table and the ratio of the medians (kvcd / cabextract; below 1 = faster).
# usage: bench/cab_extract.sh [BUILD_DIR] [WORK_DIR]  (WORK_DIR itself is never removed)
set -euo pipefail
build=${1:-build}
kvcd=$(cd "$build" && pwd)/tools/kvcd/kvcd
# The work happens in a folder this script makes (inside WORK_DIR when given, to choose the file
# system) and only that folder is removed: WORK_DIR and what it held before stay.
if [ -n "${2:-}" ]; then
  mkdir -p "$2"
  work=$(mktemp -d "$2/cab_extract.XXXXXX")
else
  work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT
src=$work/src
mkdir -p "$src/small"
/usr/bin/python3 - "$src" <<'PY'
import os, random, sys
src = sys.argv[1]
rng = random.Random(2025)
words = [b"track", b"disc", b"artist", b"title", b"CDDB", b"genre", b"year", b"length", b"\r\n", b"=", b" "]
def text(n):
    out = bytearray()
    while len(out) < n:
        out += rng.choice(words) + str(rng.randrange(10000)).encode()
    return bytes(out[:n])
with open(f"{src}/text.txt", "wb") as f: f.write(text(40 << 20))
with open(f"{src}/binary.bin", "wb") as f: f.write(os.urandom(25 << 20))
with open(f"{src}/zeros.img", "wb") as f: f.write(bytes(20 << 20))
for i in range(2000):
    with open(f"{src}/small/f{i:04d}.dat", "wb") as f:
        f.write(text(rng.randrange(0, 8000)) if i % 2 else os.urandom(rng.randrange(0, 4000)))
PY
(cd "$src" && find . -type f | sed 's|^\./||' | sort | xargs gcab --create --zip "$work/bench.cab")
ls -l "$work/bench.cab"
hyperfine --warmup 1 --runs 10 --export-json "$work/result.json" \
  --prepare "rm -rf '$work/out'" \
  -n kvcd "'$kvcd' cab extract '$work/bench.cab' '$work/out'" \
  -n cabextract "cabextract -q -d '$work/out' '$work/bench.cab'"
/usr/bin/python3 - "$work/result.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"median kvcd {r['kvcd']:.3f} s, cabextract {r['cabextract']:.3f} s, ratio {r['kvcd'] / r['cabextract']:.2f}")
PY
