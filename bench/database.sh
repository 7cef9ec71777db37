#!/usr/bin/env bash
# The database goals as ratios measured in one run: each command against its reference in pairs
# run one after the other (alternating which goes first), medians of each side, so the load of a
# busy machine weighs on both. Databases from bench_gen_database: 1 000 000 discs (about 870 MB),
# 100 000 discs (about 87 MB), and an import source of 100 000 discs of which half are new.
# usage: bench/database.sh BUILD_DIR [WORK_DIR [PAIRS_SCALE]]   (build with -DKVCD_BENCH=ON; needs
#        kvcd, bench_gen_database, bench_search_once; about 2 GB free in WORK_DIR, default
#        /tmp/kvcd-bench, which is left for the next run: delete it when done)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
work=${2:-/tmp/kvcd-bench}
gen=$build/bench/bench_gen_database
mkdir -p "$work"
for n in 100000 1000000; do
  [ -f "$work/db$n/KVCDPlay.dbi" ] || "$gen" "$work/db$n" "$n"
done
[ -f "$work/src100000/KVCDPlay.dbd" ] || "$gen" "$work/src100000" 100000 2 50001
# kvcd writes DatabaseAppendCount to the settings: keep that away from the user's own.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
echo "load before: $(uptime)"
/usr/bin/python3 "$here/database_ratios.py" "$build" "$work" "${3:-1}"
echo "load after:  $(uptime)"
ls -l "$work"/db1000000/KVCDPlay.dbd "$work"/db1000000/KVCDPlay.dbi "$work"/db100000/KVCDPlay.dbd
