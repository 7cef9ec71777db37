#!/bin/sh
# The preferences sheet in kvcdplay on a real X server (a private Xvfb), worked with the keyboard:
# F2 opens it, Ctrl+Tab goes to "Display", Alt+P ticks "always on top", Alt+E unticks "Shade",
# Enter is OK. The sheet is gone, and the settings the player saves at its end hold both changes.
# Leaves a screenshot of the sheet in the build folder for people.
# Usage: preferences_on_x.sh KVCDPLAY KVCD OUTPUT.png
set -eu
kvcdplay=$1 kvcd=$2 shot=$3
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
"$kvcd" settings set prefs ShowBienvenue 0 >/dev/null 2>&1
"$kvcd" settings set prefs ShowWarning 0 >/dev/null 2>&1

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

"$kvcdplay" >"$work/out" 2>&1 &
app=$!
player=""
for _ in $(seq 100); do
  player=$(xdotool search --onlyvisible --name ' - KV-CDPlayer$' 2>/dev/null | head -n 1)
  [ -n "$player" ] && break
  sleep 0.1
done
[ -n "$player" ] || fail "no player window; the program said: $(cat "$work/out")"
sleep 0.5
xdotool windowfocus --sync "$player"
xdotool key F2
sheet=""
for _ in $(seq 50); do
  sheet=$(xdotool search --onlyvisible --name '^Preferences$' 2>/dev/null | tail -n 1)
  [ -n "$sheet" ] && break
  sleep 0.1
done
[ -n "$sheet" ] || fail "F2 opened no Preferences window; the program said: $(cat "$work/out")"
xdotool key ctrl+Tab
sleep 0.2
xdotool key alt+p alt+e
sleep 0.3
import -window root "$shot"
xdotool key Return
sleep 0.5
if xdotool search --onlyvisible --name '^Preferences$' >/dev/null 2>&1; then fail "OK did not close the sheet"; fi
kill -0 "$app" || fail "the player ended: $(cat "$work/out")"

kill -TERM "$app"
wait "$app" || true
app=""
saved=$("$kvcd" settings 2>/dev/null)
echo "$saved" | grep -qx 'prefs\\AlwaysOnTop=1' || fail "AlwaysOnTop not stored: $(echo "$saved" | grep AlwaysOnTop)"
echo "$saved" | grep -qx 'prefs\\BackShadow=0' || fail "BackShadow not stored: $(echo "$saved" | grep BackShadow)"
echo "ok: the sheet opened by F2, changed two settings by keyboard, and OK stored them"
