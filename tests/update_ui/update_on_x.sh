#!/bin/sh
# The online update in the player on a real X server (xvfb-run), driven with xdotool: Ctrl+F8 opens
# "Ready to Update", Enter starts it, "Downloading Update" fetches a signed patch from our gateway
# (the HTTP proxy answering "cgi-bin/upgrade") and pyftpdlib (reached as an FTP firewall of the kind
# "USER with no logon"), both on 127.0.0.1, and Alt+A ("&Apply Patch...") ends the player. The patch
# program must then run with the program folder as its argument, and only after the player's exit
# steps saved its settings (the program keeps the window position it finds stored).
# Usage: update_on_x.sh KVCDPLAY KVCD SOURCE_DIR OUTPUT.png
set -eu
if [ -z "${KVCD_UPDATE_ON_X:-}" ]; then
  KVCD_UPDATE_ON_X=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" sh "$0" "$@"
fi
kvcdplay=$1 kvcd=$2 source=$3 shot=$4
. "$(dirname "$0")/../support/x_player_session.sh"
wait_file() { for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }

fresh_user "$kvcd"
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR" "$work/entries" "$work/ftp/D1"

# The patch program: keeps the stored window position as it finds it the moment it starts (read by
# the shell itself, no program started first, so a save still under way is not waited for), then
# says where it was pointed.
hive="$XDG_CONFIG_HOME/Corvane/HKEY_CURRENT_USER.reg"
cat >"$work/patch.sh" <<PATCH
#!/bin/sh
found=""
{ while IFS= read -r line; do case "\$line" in '"Player0PosX"='*) found="\$line"; break ;; esac; done <"$hive"; } 2>/dev/null
printf '%s\n' "\$found" >"$work/hive-at-patch"
printf '%s\n' "\$1" >"$work/applied"
PATCH
"$kvcd" kvzb pack "$work/patch.sh" "$work/ftp/D1/0250-0300.kvzb" >/dev/null
# Signed with a key of this run only, as the maker signs: the line naming the product and the
# upgrade, then the package. The player trusts the key through "UpdatePublicKey".
key=$(/usr/bin/python3 - "$work/ftp/D1/0250-0300.kvzb" <<'PY'
import sys
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.hazmat.primitives.serialization import Encoding, PublicFormat
key = Ed25519PrivateKey.generate()
data = open(sys.argv[1], "rb").read()
open(sys.argv[1] + ".sig", "wb").write(key.sign(b"KV-CDPlayer patch D1 0250-0300\n" + data))
print(key.public_key().public_bytes(Encoding.Raw, PublicFormat.Raw).hex())
PY
)

echo "800 Access granted" >"$work/entries/upgrade-access.txt"
echo "800 03.00" >"$work/entries/upgrade-version.txt"
/usr/bin/python3 "$source/tests/cddb/cddb_gateway.py" --entries "$work/entries" --port-file "$work/gateway.port" \
  >"$work/gateway.log" 2>&1 &
helpers=$!
/usr/bin/python3 "$source/tests/net/ftp_server.py" --root "$work/ftp" --user kvu@update.corvane.com \
  --password upd8pw --ready "$work/ftp.port" --announce-size >"$work/ftp.log" 2>&1 &
helpers="$helpers $!"
wait_file "$work/gateway.port" || fail "the gateway did not start: $(cat "$work/gateway.log")"
wait_file "$work/ftp.port" || fail "the FTP server did not start: $(cat "$work/ftp.log")"

set_value() { "$kvcd" settings set "$1" "$2" "$3" >/dev/null 2>&1 || fail "cannot set $1 $2"; }
set_value prefs UpdateUser kvu
set_value prefs UpdatePassword upd8pw
set_value prefs UpdatePublicKey "$key"
set_value "Internet Access*" UseProxy 1
set_value "Internet Access*" ProxyAddress 127.0.0.1
set_value "Internet Access*" ProxyPort "$(cat "$work/gateway.port")"
set_value "Internet Access*" ProxyFtpAuthenticationType 5
set_value "Internet Access*" ProxyAddressFtp 127.0.0.1
set_value "Internet Access*" ProxyPortFtp "$(cat "$work/ftp.port")"

# Where the window is moved to below; only the player's exit steps store it ("Player0PosX" 123).
moved_x=123 moved_y=77
stored_x="\"Player0PosX\"=dword:$(printf '%08x' "$moved_x")"
grep -q "$stored_x" "$hive" && fail "the settings hold the moved position before the player ran"

start_player "$kvcdplay"
xdotool windowmove --sync "$player" "$moved_x" "$moved_y" || fail "cannot move the player window"
xdotool windowfocus --sync "$player" key ctrl+F8
ready=""
for _ in $(seq 50); do ready=$(window '^Ready to Update$'); [ -n "$ready" ] && break; sleep 0.1; done
[ -n "$ready" ] || fail "Ctrl+F8 showed no \"Ready to Update\""
xdotool windowfocus --sync "$ready" key Return
progress=""
for _ in $(seq 50); do progress=$(window '^Downloading Update$'); [ -n "$progress" ] && break; sleep 0.1; done
[ -n "$progress" ] || fail "\"Update Now\" showed no \"Downloading Update\""
# Alt+A is "&Apply Patch..." once the patch is there; the player then ends.
for _ in $(seq 50); do
  sleep 0.2
  kill -0 "$app" 2>/dev/null || break
  [ -s "$shot" ] || { sleep 0.5; import -window root "$shot"; }
  xdotool windowfocus --sync "$progress" key alt+a 2>/dev/null || true
done
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the player did not end after Apply Patch"
wait "$app" || fail "the player ended with status $?: $(cat "$work/out")"
app=""
wait_file "$work/applied" || fail "the patch program did not run; the player said: $(cat "$work/out")"
[ "$(cat "$work/applied" | sed 's|/$||')" = "$(dirname "$(readlink -f "$kvcdplay")")" ] ||
  fail "the patch program was given \"$(cat "$work/applied")\""
# The exit steps had stored the moved window's position before the patch started.
[ "$(tr -d '\r' <"$work/hive-at-patch")" = "$stored_x" ] ||
  fail "the settings were not saved before the patch ran: it found \"$(cat "$work/hive-at-patch")\""
echo "update on X: patch downloaded, verified and started with $(cat "$work/applied") after the player ended"
