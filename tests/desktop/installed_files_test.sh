#!/bin/sh
# The install rule's desktop files, in a prefix of the test's own: `cmake --install` puts the menu
# entry, the two NoDisplay entries, the ".dbd" MIME package and the icon set where the desktop looks;
# the entries are valid; and, with the package in a private XDG data folder, xdg-mime (through gio)
# finds the type of a database file by its name and of a renamed one by its header.
#   installed_files_test.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kvcd-desktop-files.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
share=$work/prefix/share
for f in bin/kvcdplay share/applications/kvcdplay.desktop share/applications/kvcdplay-audiocd.desktop \
         share/applications/kvcdplay-dbdfile.desktop share/mime/packages/kvcdplay.xml \
         share/icons/hicolor/scalable/apps/kvcdplay.svg; do
  [ -e "$work/prefix/$f" ] || fail "$f not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/kvcdplay.png
  [ -e "$png" ] || fail "icon $size not installed"
  # The PNG header's width and height (big-endian, bytes 16..23).
  dims=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
  [ "$dims" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "icon $size is $dims"
done

# The desktop's caches are refreshed by a direct install, left alone by a staged one.
for tool_cache in update-mime-database:mime/mime.cache update-desktop-database:applications/mimeinfo.cache \
                  gtk-update-icon-cache:icons/hicolor/icon-theme.cache; do
  tool=${tool_cache%%:*} cache=${tool_cache#*:}
  command -v "$tool" >/dev/null || continue
  [ -s "$share/$cache" ] || fail "$cache not made by the install"
done
DESTDIR="$work/staged" cmake --install "$build" --prefix /usr/local/kvcd-staged >/dev/null
[ -e "$work/staged/usr/local/kvcd-staged/share/mime/packages/kvcdplay.xml" ] || fail "staged install"
for cache in mime/mime.cache applications/mimeinfo.cache icons/hicolor/icon-theme.cache; do
  [ -e "$work/staged/usr/local/kvcd-staged/share/$cache" ] && fail "staged install made $cache"
done

if command -v desktop-file-validate >/dev/null; then
  for entry in "$share"/applications/*.desktop; do
    out=$(desktop-file-validate "$entry" 2>&1) || fail "$entry: $out"
    [ -z "$out" ] || fail "$entry: $out"
  done
fi
grep -qx 'MimeType=x-content/audio-cdda;' "$share/applications/kvcdplay-audiocd.desktop" || fail "disc entry's type"
grep -qx 'Exec=kvcdplay play %u' "$share/applications/kvcdplay-audiocd.desktop" || fail "disc entry's command"
grep -qx 'Exec=kvcdplay %f' "$share/applications/kvcdplay-dbdfile.desktop" || fail "database entry's command"
grep -q '^NoDisplay=true' "$share/applications/kvcdplay.desktop" && fail "the menu entry is hidden"

# The MIME type, from a private XDG_DATA_HOME holding only the installed package.
command -v update-mime-database >/dev/null || { echo "SKIP: update-mime-database is not installed"; exit 0; }
command -v xdg-mime >/dev/null || { echo "SKIP: xdg-mime is not installed"; exit 0; }
command -v gio >/dev/null || { echo "SKIP: gio is not installed"; exit 0; }
export XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME HOME="$work"
mkdir -p "$XDG_DATA_HOME/mime/packages"
cp "$share/mime/packages/kvcdplay.xml" "$XDG_DATA_HOME/mime/packages/"
update-mime-database "$XDG_DATA_HOME/mime"

mkdir "$work/files"
header() { printf 'Corvane KV-CDPlayer 2.0 database'; head -c 224 /dev/zero; }
header > "$work/files/KVCDPlay.dbd"
printf 'not a database at all\n' > "$work/files/Old Discs.DBD"
header > "$work/files/renamed.bin"
printf 'Corvane KV-CDPlayer notes\n' > "$work/files/notes.txt"
check() {
  got=$(xdg-mime query filetype "$work/files/$1")
  [ "$got" = "$2" ] || fail "$1: $got, not $2"
}
check KVCDPlay.dbd application/x-kvcd-database
check "Old Discs.DBD" application/x-kvcd-database
check renamed.bin application/x-kvcd-database
check notes.txt text/plain
echo "PASS"
