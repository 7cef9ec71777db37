#!/bin/sh
# Runs a test program on a private session bus with an unlocked gnome-keyring Secret Service, in a
# HOME of its own. The keyring daemon leaves when the bus ends with the program.
set -eu
# Listing the cases needs no keyring.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac
home=$(mktemp -d "${TMPDIR:-/tmp}/kvcd-keyring-XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" KVCD_TEST_KEEP_ENV=1 KVCD_TEST_KEYRING=1
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
dbus-run-session -- sh -c '
  echo kvcd-test-keyring | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null
  # The daemon claims its bus name shortly after it daemonises.
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then echo "with_keyring: the Secret Service did not start" >&2; exit 1; fi
    sleep 0.1
  done
  exec "$@"' sh "$@"
