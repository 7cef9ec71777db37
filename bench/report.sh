#!/usr/bin/env bash
# Time of kvcd report over a generated database of 10 000 discs, in the list, normal and detailed
# layouts, with the pages each makes.
# usage: bench/report.sh BUILD_DIR [WORK_DIR]   (build with -DKVCD_BENCH=ON; targets kvcd,
#        kvcd-report, bench_gen_database)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
work=${2:-/tmp/kvcd-bench-report}
kvcd=$build/tools/kvcd/kvcd
mkdir -p "$work"
[ -f "$work/db10000/KVCDPlay.dbi" ] || "$build/bench/bench_gen_database" "$work/db10000" 10000
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
export QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
for format in 0 1 2 5; do
  "$kvcd" --data-dir "$work/db10000" report --format "$format" --pdf "$work/report-$format.pdf"
  pdfinfo "$work/report-$format.pdf" | grep -E '^(Pages|File size)'
done
hyperfine --warmup 1 --runs 5 \
  -n "report --format 0 (list)" "$kvcd --data-dir $work/db10000 report --format 0 --pdf $work/r0.pdf" \
  -n "report --format 2 (normal)" "$kvcd --data-dir $work/db10000 report --format 2 --pdf $work/r2.pdf" \
  -n "report --format 5 (detailed, 2 columns)" "$kvcd --data-dir $work/db10000 report --format 5 --pdf $work/r5.pdf"
