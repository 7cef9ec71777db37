#!/bin/sh
# "Batch Query CDDB..." in kvcdplay on a real X server (a private Xvfb), driven with the keyboard
# through xdotool: Ctrl+Q opens the introduction, Enter ("Query Now >>") the run over three blank
# discs (silent disc images met by kvcd before) against our CDDB gateway on 127.0.0.1, which knows
# one of them; once the run has ended Enter closes it. The database then holds the disc found with
# its titles, the two others still blank. Leaves a screenshot of the ended run for people.
# Usage: batch_on_x.sh KVCDPLAY KVCD GATEWAY.py OUTPUT.png
set -eu
kvcdplay=$1 kvcd=$2 gateway=$3 shot=$4
. "$(dirname "$0")/../support/x_player_session.sh"

fresh_user "$kvcd"  # the player's own lookups stay out of the way
mkdir -p "$work/entries/rock"
set_setting() { "$kvcd" settings set "$1" "$2" "$3" >/dev/null 2>&1 || fail "cannot set $2"; }

# Three silent disc images of 2, 3 and 4 tracks; kvcd meets each once, which stores it blank.
for tracks in 2 3 4; do
  cue="$work/blank$tracks.cue"
  echo "FILE \"blank$tracks.bin\" BINARY" >"$cue"
  for t in $(seq "$tracks"); do
    printf '  TRACK %02d AUDIO\n    INDEX 01 %02d:00:00\n' "$t" $(((t - 1) * 2)) >>"$cue"
  done
  truncate -s $(((tracks * 2 + 1) * 60 * 75 * 2352)) "$work/blank$tracks.bin"
  "$kvcd" play "$cue" --seconds 0 --wav /dev/null >/dev/null 2>&1 || fail "kvcd did not play $cue"
done
found=$("$kvcd" discid "$work/blank3.cue" 2>/dev/null | head -n 1 | cut -d' ' -f1)
[ "$("$kvcd" db list 2>/dev/null | wc -l)" = 3 ] || fail "three discs expected: $("$kvcd" db list 2>&1)"
offsets=$("$kvcd" discid "$work/blank3.cue" 2>/dev/null | head -n 1 | cut -d' ' -f3-5)
seconds=$("$kvcd" discid "$work/blank3.cue" 2>/dev/null | head -n 1 | cut -d' ' -f6)
{
  echo "# xmcd"
  echo "# Track frame offsets:"
  for o in $offsets; do echo "#	$o"; done
  echo "# Disc length: $seconds seconds"
  echo "DTITLE=The Lanterns / Harbour Lights"
  echo "TTITLE0=Low Tide"
  echo "TTITLE1=Ferry"
  echo "TTITLE2=Lamps"
} >"$work/entries/rock/$(echo "$found" | tr 'A-F' 'a-f')"

/usr/bin/python3 "$gateway" --entries "$work/entries" --port 0 --port-file "$work/port" >"$work/gateway.log" 2>&1 &
helpers=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the gateway did not start: $(cat "$work/gateway.log")"
set_setting "Internet Access*" UseProxy 1
set_setting "Internet Access*" ProxyAddress 127.0.0.1
set_setting "Internet Access*" ProxyPort "$(cat "$work/port")"
set_setting prefs CddbSite cddb.test

start_xvfb

start_player "$kvcdplay" 300
sleep 1

xdotool windowfocus --sync "$player" key --clearmodifiers ctrl+q
intro=""
for _ in $(seq 200); do intro=$(window '^Batch Query CDDB$'); [ -n "$intro" ] && break; sleep 0.1; done
[ -n "$intro" ] || fail "Ctrl+Q opened no introduction"
xdotool windowfocus --sync "$intro" key Return  # "Query Now >>"
run=""
for _ in $(seq 200); do
  run=$(window '^Batch Query CDDB$')
  [ -n "$run" ] && [ "$run" != "$intro" ] && break
  sleep 0.1
done
[ -n "$run" ] && [ "$run" != "$intro" ] || fail "no run dialog after Query Now"
# The run ends when the disc found is stored: its line in the database list names it.
stored=""
for _ in $(seq 400); do
  "$kvcd" db list 2>/dev/null | grep -q "^$found .*The Lanterns / Harbour Lights" && stored=yes && break
  sleep 0.1
done
[ -n "$stored" ] || fail "the disc found was not stored: $("$kvcd" db list 2>&1)"
sleep 1  # the half second before the end, and a tick of the dialog
import -window root "$shot"
# Enter closes the run once it has ended (before, it does nothing).
for _ in $(seq 40); do
  xdotool windowfocus --sync "$run" key Return 2>/dev/null || true
  sleep 0.5
  [ -z "$(window '^Batch Query CDDB$')" ] && break
done
[ -z "$(window '^Batch Query CDDB$')" ] || fail "Enter did not close the ended run"

list=$("$kvcd" db list 2>/dev/null)
echo "$list" | grep -q "^$found .*The Lanterns / Harbour Lights" || fail "the disc found is not stored: $list"
[ "$(echo "$list" | grep -c ' / $')" = 2 ] || fail "two blank discs expected: $list"
kill -0 "$app" 2>/dev/null || fail "the player ended: $(cat "$work/out")"
echo "batch query on X: disc $found found and stored, two left blank; screenshot $shot"
