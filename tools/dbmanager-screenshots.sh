#!/usr/bin/env bash
# Pictures of the database manager and the database commands' windows over a few hundred made-up
# discs, as PNG under docs/screenshots/dbmanager/.
# usage: tools/dbmanager-screenshots.sh BUILD_DIR   (needs dbmanager_shots)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/docs/screenshots/dbmanager
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings of our own, so that the user's do not show.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
export QT_QPA_PLATFORM=offscreen TZ=UTC
mkdir -p "$out" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
"$build/tests/dbmanager_ui/dbmanager_shots" "$out"
