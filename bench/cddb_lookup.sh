#!/usr/bin/env bash
# Time of one whole `kvcd cddb query` (settings load, database open and store, "cddb query" and
# "cddb read" exchanges, xmcd parse, store of the result) against the test gateway on 127.0.0.1,
# reached as the proxy, with the 15-track entry of the test data. Also the raw exchange cost:
# `kvcd cddb motd`.
# usage: bench/cddb_lookup.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
kvcd=$(cd "$build" && pwd)/tools/kvcd/kvcd
home=$(mktemp -d)
gateway_pid=
cleanup() { [ -n "$gateway_pid" ] && kill "$gateway_pid" 2>/dev/null; rm -rf "$home"; }
trap cleanup EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share KVCD_DATA_DIR=$home/data
export DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-bus
mkdir -p "$home/entries/reggae" "$home/data"
cp "$here/tests/cddb/data/xmcd/netcddb_CDDB_record.xmcd" "$home/entries/reggae/d50dd30f"
/usr/bin/python3 "$here/tests/cddb/cddb_gateway.py" --entries "$home/entries" --port-file "$home/port" >/dev/null 2>&1 &
gateway_pid=$!
for _ in $(seq 100); do [ -s "$home/port" ] && break; sleep 0.05; done
port=$(cat "$home/port")
"$kvcd" settings set "Internet Access*" UseProxy 1
"$kvcd" settings set "Internet Access*" ProxyAddress 127.0.0.1
"$kvcd" settings set "Internet Access*" ProxyPort "$port"
toc=toc:15,150,21052,43715,58057,71430,92865,117600,131987,150625,163292,181490,195685,210197,233230,249257,265575
"$kvcd" cddb query "$toc" >/dev/null
hyperfine --warmup 3 --runs 30 -N \
  "$kvcd cddb query $toc" \
  "$kvcd cddb motd cddb.test"
