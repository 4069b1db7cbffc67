#!/usr/bin/env bash
# Looks inside the .deb: the files it installs where Debian puts a game's, the README and
# a manual page that tells every option, the settings file, the window's keys and where
# pictures go, the packages it depends on, and what Debian's own checkers say of it:
# lintian (no error, no warning), desktop-file-validate on the desktop entry and
# appstreamcli on the metainfo.
#   check_deb.sh PACKAGE.deb
set -euo pipefail
deb=$1
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
files=$(dpkg-deb -c "$deb")
for path in ./usr/games/vexel ./usr/lib/games/vexel/vexel ./usr/share/games/vexel/vexel.pic \
            ./usr/share/games/vexel/vexel.his ./usr/share/games/vexel/EGAVGA.BGI \
            ./usr/share/applications/vexel.desktop ./usr/share/metainfo/vexel.metainfo.xml \
            ./usr/share/man/man6/vexel.6.gz ./usr/share/doc/vexel/copyright ./usr/share/doc/vexel/changelog.gz \
            ./usr/share/doc/vexel/README.md.gz \
            ./usr/share/icons/hicolor/48x48/apps/vexel.png ./usr/share/icons/hicolor/256x256/apps/vexel.png; do
  grep -q " $path\$" <<< "$files" || fail "$deb lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libc6 libstdc++6; do
  grep -q "$package" <<< "$depends" || fail "$deb does not depend on $package: $depends"
done
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
file "$unpacked/usr/lib/games/vexel/vexel" | grep -q ", stripped" || fail "the program is not stripped"
said=$("$unpacked/usr/lib/games/vexel/vexel" --version) || fail "vexel --version failed"
[ "$said" = "vexel $(dpkg-deb -f "$deb" Version)" ] || fail "vexel --version says \"$said\", the package is $(dpkg-deb -f "$deb" Version)"
zcat "$unpacked/usr/share/doc/vexel/README.md.gz" | cmp -s - "$source/README.md" ||
  fail "the README in the package is not the project's README.md"
# The manual page, as roff writes it: an entry for every option the program's own help
# names, and what the window keeps and does beyond the game.
manual=$(zcat "$unpacked/usr/share/man/man6/vexel.6.gz")
for option in $("$unpacked/usr/lib/games/vexel/vexel" --help | grep -o -- '--[a-z]*' | sort -u); do
  grep -qE -- "^\.BI? ${option//-/\\\\-}( |\$)" <<< "$manual" || fail "the manual page does not tell $option"
done
for told in '^\.SH SETTINGS' 'XDG_CONFIG_HOME/vexel/settings' '[~]/\.config/vexel/settings' \
            '^\.BR "fullscreen = "' '^\.BI "window = "' '^\.BR "scaling = "' '^\.BI "volume = "' '^\.BI "key ' \
            'only the values' 'cannot be rebound' '^\.B Alt+Page Up, Alt+Page Down' '^\.B Alt+Home' \
            '^\.B Alt+Enter, F11' '^\.B F12' 'vexel-DATE-TIME\.png' 'XDG_PICTURES_DIR' '^Home, Page Up, Page Down'; do
  grep -q -- "$told" <<< "$manual" || fail "the manual page lacks: $told"
done
grep -q "^License: Expat" "$unpacked/usr/share/doc/vexel/copyright" || fail "the copyright file names no licence"
grep -q "<project_license>MIT</project_license>" "$unpacked/usr/share/metainfo/vexel.metainfo.xml" ||
  fail "the metainfo names no licence"
desktop-file-validate "$unpacked/usr/share/applications/vexel.desktop" || fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/vexel.metainfo.xml" > "$unpacked/appstream.txt" 2>&1 ||
  fail "appstreamcli refuses the metainfo: $(cat "$unpacked/appstream.txt")"
# lintian refuses to run as root unless told it may.
lintian --allow-root --fail-on error,warning "$deb" > "$unpacked/lintian.txt" 2>&1 ||
  fail "lintian: $(cat "$unpacked/lintian.txt")"
echo "$(basename "$deb"): $(wc -l <<< "$files") entries; Depends: $depends; lintian, desktop-file-validate and appstreamcli clean"
