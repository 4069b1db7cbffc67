#!/usr/bin/env bash
# Looks inside the .deb: the files it installs and the packages it depends on.
#   check_deb.sh PACKAGE.deb
set -euo pipefail
deb=$1
fail() { echo "FAIL: $*"; exit 1; }
files=$(dpkg-deb -c "$deb")
for path in ./usr/bin/vexel ./usr/libexec/vexel/vexel ./usr/share/vexel/vexel.pic ./usr/share/vexel/vexel.his \
            ./usr/share/vexel/EGAVGA.BGI ./usr/share/applications/vexel.desktop ./usr/share/man/man6/vexel.6 \
            ./usr/share/icons/hicolor/48x48/apps/vexel.png ./usr/share/icons/hicolor/256x256/apps/vexel.png; do
  grep -q " $path\$" <<< "$files" || fail "$deb lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libc6 libstdc++6; do
  grep -q "$package" <<< "$depends" || fail "$deb does not depend on $package: $depends"
done
echo "$(basename "$deb"): $(wc -l <<< "$files") entries; Depends: $depends"
