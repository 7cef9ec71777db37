#!/bin/sh
# kvcdplay on a real X server (a private Xvfb): the window appears with the program's title, plays
# the demo disc (the title's time moves on), and the screen shows our panel as the offscreen
# rendering does (the metal of the panel matches the reference image pixel for pixel; the display
# is lit). Leaves its screenshot in the build folder for people to look at.
# Usage: kvcdplay_on_x.sh KVCDPLAY KVCD REFERENCE.png OUTPUT.png
set -eu
kvcdplay=$1 kvcd=$2 reference=$3 shot=$4
work=$(mktemp -d)
xvfb="" app=""
cleanup() {
  status=$?
  for pid in $app $xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT INT TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run" KVCD_DATA_DIR="$work/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
"$kvcd" settings set prefs CddbAutoConnect 0 >/dev/null 2>&1   # no network

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

"$kvcdplay" >"$work/out" 2>&1 &
app=$!
title() { xdotool search --onlyvisible --classname kvcdplay getwindowname %@ 2>/dev/null | grep ' - KV-CDPlayer$' | head -n 1; }
first=""
for _ in $(seq 100); do first=$(title); [ -n "$first" ] && break; sleep 0.1; done
[ -n "$first" ] || fail "no player window; the program said: $(cat "$work/out")"
sleep 2.5
second=$(title)
[ "$first" != "$second" ] || fail "the time in the title stood still: $first"
case "$second" in *"(01) - KV-CDPlayer") ;; *) fail "unexpected title: $second" ;; esac

import -window root "$shot"
# The panel stands at the screen's corner (no window manager places it). Its metal (the keypad at
# the left and the buttons at the right, which no display part touches) matches the reference.
for area in 120x110+0+55 140x110+420+50; do
  convert "$shot" -crop "$area" +repage "$work/shown.png"
  convert "$reference" -crop "$area" +repage "$work/wanted.png"
  diff=$(compare -metric AE "$work/shown.png" "$work/wanted.png" null: 2>&1 || true)
  [ "$diff" = "0" ] || fail "the panel at $area differs from the reference in $diff pixels"
done
# The display is lit: its brightest green is far above the unlit glass.
lit=$(convert "$shot" -crop 280x50+134+60 -channel G -separate -format '%[fx:maxima]' info:)
awk -v g="$lit" 'BEGIN { exit !(g > 0.6) }' || fail "the display is dark (green maximum $lit)"
echo "kvcdplay on X: \"$second\", screenshot $shot"
