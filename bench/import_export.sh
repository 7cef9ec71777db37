#!/usr/bin/env bash
# Import and export benchmarks as ratios to cp of the source file, measured in the same run
# (hyperfine):
#  - kvcd db import of a 100 000-disc 2.x database into a 100 000-disc database (half of the
#    imported discs are already there: Keep drops them, so conflict matching is exercised);
#  - the same with --overwrite;
#  - kvcd db export --format csv of 100 000 discs.
# usage: bench/import_export.sh BUILD_DIR [WORK_DIR]   (needs kvcd built; about 200 MB in WORK_DIR)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
work=${2:-/tmp/kvcd-bench-impexp}
kvcd=$build/tools/kvcd/kvcd
mkdir -p "$work"
# kvcd writes DatabaseAppendCount to the settings: keep that away from the user's own.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

existing=$work/existing   # discs 0 .. 99 999
source=$work/source.dbd   # discs 50 000 .. 149 999
if [ ! -f "$existing/KVCDPlay.dbd" ]; then
  mkdir -p "$existing"
  /usr/bin/python3 "$here/import_export_sources.py" "$existing/KVCDPlay.dbd" 0 100000
  "$kvcd" --data-dir "$existing" db create   # builds and saves the index
fi
[ -f "$source" ] || /usr/bin/python3 "$here/import_export_sources.py" "$source" 50000 100000
ls -l "$existing/KVCDPlay.dbd" "$source"

ratio() {  # ratio JSON I: mean of the first command over the mean of command I
  /usr/bin/python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]; print("%.2f" % (r[0]["mean"]/r[int(sys.argv[2])]["mean"]))' "$1" "$2"
}
# kvcd makes its files durable (fsync before the rename); "cp + sync" is the same work for cp.

target=$work/target
restore="rm -rf $target && mkdir -p $target && cp $existing/KVCDPlay.dbd $existing/KVCDPlay.dbi $target/"
for mode in keep overwrite; do
  flag=""; [ $mode = overwrite ] && flag="--overwrite"
  echo "== import of 100 000 discs into 100 000 ($mode) against cp of the source file"
  hyperfine --runs 5 --export-json "$work/import-$mode.json" --prepare "$restore" \
    -n "kvcd db import $flag" "$kvcd --data-dir $target db import $flag $source" \
    -n "cp" "cp $source $work/copy.dbd" \
    -n "cp + sync" "cp $source $work/copy.dbd && sync"
  echo "import ($mode) / cp = $(ratio "$work/import-$mode.json" 1), / (cp + sync) = $(ratio "$work/import-$mode.json" 2)"
done

echo "== CSV export of 100 000 discs against cp of the database file"
hyperfine --runs 5 --export-json "$work/export-csv.json" \
  -n "kvcd db export --format csv" "$kvcd --data-dir $existing db export --format csv $work/export.csv" \
  -n "cp" "cp $existing/KVCDPlay.dbd $work/copy.dbd" \
  -n "cp + sync" "cp $existing/KVCDPlay.dbd $work/copy.dbd && sync"
echo "export csv / cp = $(ratio "$work/export-csv.json" 1), / (cp + sync) = $(ratio "$work/export-csv.json" 2)"
ls -l "$work/export.csv"
