#!/usr/bin/env bash
# Pictures of the six report layouts: the first page of each, printed by kvcd report from the
# made-up collection of the report tests, and of the three steps of the print wizard, as PNG under
# docs/screenshots/report/.
# usage: tools/report-screenshots.sh BUILD_DIR [DPI]   (needs kvcd, kvcd-report, report_sample_db,
#        print_wizard_shots)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
dpi=${2:-100}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/docs/screenshots/report
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings of our own, so that the user's report options do not show.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
export QT_QPA_PLATFORM=offscreen
mkdir -p "$out" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
# The list layouts get sixty more discs, so that their two columns fill.
"$build/tests/report/report_sample_db" "$work/db"
"$build/tests/report/report_sample_db" "$work/db-more" 60
names=(list list-2-columns normal normal-2-columns detailed detailed-2-columns)
for format in 0 1 2 3 4 5; do
  pdf=$work/report-$format.pdf
  db=$work/db
  [ "$format" -gt 1 ] || db=$work/db-more
  "$build/tools/kvcd/kvcd" --data-dir "$db" report --format "$format" --pdf "$pdf" > /dev/null
  pdftoppm -r "$dpi" -f 1 -l 1 -png -singlefile "$pdf" "$out/format-$format-${names[$format]}"
  echo "$out/format-$format-${names[$format]}.png"
done
"$build/tests/report/print_wizard_shots" "$out"
