#!/usr/bin/env bash
# Time of `kvcd settings` (load every setting) and `kvcd settings set` (load, change, save: one atomic
# hive write with fsync) on a fresh profile in a scratch HOME.
# usage: bench/settings_roundtrip.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
kvcd=$(cd "$build" && pwd)/tools/kvcd/kvcd
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-bus   # no keyring: the session store
"$kvcd" settings >/dev/null 2>&1
hyperfine --warmup 3 --runs 30 -N \
  "$kvcd settings" \
  "$kvcd settings set general Volume 60"
