#!/bin/sh
# Writes the CDDB windows as PNG files under docs/screenshots/cddb/ (the choice among close
# matches, the query progress, the server test answered and not reached, the batch query's
# introduction, run, completion and failure, the submission's confirmation and progress), painted
# offscreen.
# Look at them before committing.
# Usage: tools/cddb-screenshots.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target kvcd-cddb-screenshots >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/cddb_screenshots/kvcd-cddb-screenshots" docs/screenshots/cddb
