#!/bin/sh
# kvcdplay on a real X server (a private Xvfb) and a private session bus (the test runs under
# dbus-run-session): the player left hidden in the tray last time ("MainWindowVisible" 0) starts on a
# desktop with no notification area (none runs here), so its window shows and the setting is stored
# back as 1; its MPRIS2 service answers busctl: Pause and Next act on the playing demo disc (the
# window's title follows) and Quit ends the program.
# Usage: kvcdplay_desktop_on_x.sh KVCDPLAY KVCD
set -eu
kvcdplay=$1 kvcd=$2
. "$(dirname "$0")/../support/x_player_session.sh"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "run under dbus-run-session"

fresh_user "$kvcd" MainWindowVisible 0 IconInTray 1

start_xvfb

start_player "$kvcdplay" 100 "the window stayed hidden with no tray to bring it back"
first=$(player_title)

prop() { busctl --user get-property org.mpris.MediaPlayer2.kvcdplay /org/mpris/MediaPlayer2 "$1" "$2"; }
call() { busctl --user call org.mpris.MediaPlayer2.kvcdplay /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player "$1"; }
for _ in $(seq 50); do prop org.mpris.MediaPlayer2 Identity >/dev/null 2>&1 && break; sleep 0.1; done
[ "$(prop org.mpris.MediaPlayer2 Identity)" = 's "Corvane KV-CDPlayer"' ] || fail "no MPRIS service: $(cat "$work/out")"
[ "$(prop org.mpris.MediaPlayer2 DesktopEntry)" = 's "kvcdplay"' ] || fail "desktop entry"
[ "$(prop org.mpris.MediaPlayer2.Player PlaybackStatus)" = 's "Playing"' ] || fail "not playing: $(prop org.mpris.MediaPlayer2.Player PlaybackStatus)"

call Pause
[ "$(prop org.mpris.MediaPlayer2.Player PlaybackStatus)" = 's "Paused"' ] || fail "Pause did not pause"
paused=$(player_title)
sleep 1.5
[ "$(player_title)" = "$paused" ] || fail "the time ran on while paused: $paused, then $(player_title)"
call Next
sleep 0.5
case "$(player_title)" in *"(02) - KV-CDPlayer") ;; *) fail "after Next the title is: $(player_title)" ;; esac
prop org.mpris.MediaPlayer2.Player Metadata | grep -q '"xesam:trackNumber" i 2' || fail "metadata: $(prop org.mpris.MediaPlayer2.Player Metadata)"

busctl --user call org.mpris.MediaPlayer2.kvcdplay /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2 Quit
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Quit did not end the player"
wait "$app" || fail "the player ended with status $?: $(cat "$work/out")"
app=""
"$kvcd" settings 2>/dev/null | grep -qx 'prefs.MainWindowVisible=1' || fail "MainWindowVisible is not 1: $("$kvcd" settings | grep MainWindowVisible)"
echo PASS
