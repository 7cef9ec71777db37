#!/bin/sh
# The preferences sheet in kvcdplay on a real X server (a private Xvfb), worked with the keyboard:
# F2 opens it, Ctrl+Tab goes to "Display", Alt+P ticks "always on top", Alt+E unticks "Shade",
# Enter is OK. The sheet is gone, and the settings the player saves at its end hold both changes.
# Leaves a screenshot of the sheet in the build folder for people.
# Usage: preferences_on_x.sh KVCDPLAY KVCD OUTPUT.png
set -eu
kvcdplay=$1 kvcd=$2 shot=$3
. "$(dirname "$0")/../support/x_player_session.sh"

fresh_user "$kvcd"

start_xvfb

start_player "$kvcdplay"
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
