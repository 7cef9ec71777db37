#!/usr/bin/env bash
# Database benchmarks as ratios measured in one run (hyperfine), on generated databases.
# usage: bench/database.sh BUILD_DIR [WORK_DIR]   (build with -DKVCD_BENCH=ON; targets kvcd,
#        bench_gen_database, bench_database). Needs about 2 GB free in WORK_DIR.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
work=${2:-/tmp/kvcd-bench}
gen=$build/bench/bench_gen_database
kvcd=$build/tools/kvcd/kvcd
mkdir -p "$work"
for n in 10000 100000 1000000; do
  [ -f "$work/db$n/KVCDPlay.dbi" ] || "$gen" "$work/db$n" "$n"
done
# kvcd writes DatabaseAppendCount to the settings: keep that away from the user's own.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

ratio() {  # ratio JSON: mean of the first command over the mean of the second
  /usr/bin/python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]; print("%.2f" % (r[0]["mean"]/r[1]["mean"]))' "$1"
}

src=$work/db1000000
pack=$work/pack
echo "== Reindex & Pack of 1 000 000 discs against cp + sync of the same file (goal <= 1.5)"
hyperfine --runs 3 --export-json "$work/pack.json" \
  --prepare "rm -rf $pack && mkdir -p $pack && cp $src/KVCDPlay.dbd $src/KVCDPlay.dbi $pack/ && sync" \
  -n "kvcd db pack" "$kvcd --data-dir $pack db pack" \
  -n "cp + sync" "cp $src/KVCDPlay.dbd $pack/copy.dbd && sync"
echo "pack / (cp + sync) = $(ratio "$work/pack.json")"

echo "== kvcd db search over 100 000 discs (one criterion) against cat of the file, cached (goal <= 2)"
db100k=$work/db100000
hyperfine --warmup 2 --runs 10 --export-json "$work/search.json" \
  -n "kvcd db search --title" "$kvcd --data-dir $db100k db search --title 'summer rain' > /dev/null" \
  -n "cat" "cat $db100k/KVCDPlay.dbd > /dev/null"
echo "search / cat = $(ratio "$work/search.json")"

echo "== SearchDiscs alone, LoadIndex, FindByCddbId, SaveToDatabase (Google Benchmark)"
KVCD_BENCH_DIR=$work "$build/bench/bench_database"

if [ -x /usr/bin/time ]; then
  echo "== peak memory of kvcd db list over 1 000 000 discs"
  /usr/bin/time -f "max RSS %M kB" "$kvcd" --data-dir "$src" db list > /dev/null
fi
ls -l "$src"/KVCDPlay.dbd "$src"/KVCDPlay.dbi
