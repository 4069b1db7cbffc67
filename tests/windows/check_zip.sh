#!/usr/bin/env bash
# Looks inside the Windows zip: one folder, Vexel/, with the program, the shipped files, the
# README and the licence, and in licences/ the notices of every library linked into
# vexel.exe (SDL2, libpng, zlib, GCC's runtime, the mingw-w64 runtime and winpthreads),
# each the one Debian gives for it, and sources.txt naming the very source versions that
# PREFIX's libraries and this machine's cross compiler were built from; every text with
# Windows' line ends; and vexel.exe needing no DLL of those libraries.
#   check_zip.sh ZIP PREFIX        e.g. build-windows/vexel-windows-x86_64.zip build-windows/deps
set -euo pipefail
zip=$(realpath "$1") prefix=$(realpath "$2")
fail() { echo "FAIL: $*"; exit 1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip") || fail "$zip cannot be unpacked"
folder="$unpacked/Vexel"
for file in vexel.exe EGAVGA.BGI vexel.pic vexel.his README.txt LICENSE.txt licences/sources.txt \
            licences/SDL2.txt licences/libpng.txt licences/zlib.txt licences/gcc.txt licences/mingw-w64.txt; do
  [ -s "$folder/$file" ] || fail "the zip has no Vexel/$file"
done
for file in "$folder"/*.txt "$folder"/licences/*.txt; do
  ! grep -q $'[^\r]$\|^$' "$file" || fail "${file#"$unpacked/"} has a line without Windows' line end"
done

# Each notice is the one of its library, with words only that library's notice holds.
has() {  # FILE TEXT
  grep -qF -- "$2" "$folder/licences/$1" || fail "Vexel/licences/$1 does not hold \"$2\""
}
has SDL2.txt "Sam Lantinga"
has libpng.txt "PNG Reference Library"
has zlib.txt "Jean-loup Gailly"
has gcc.txt "GCC RUNTIME LIBRARY EXCEPTION"
has gcc.txt "libstdc++"
has mingw-w64.txt "mingw-w64-libraries/winpthreads"
has mingw-w64.txt "mingw-w64-crt"

# sources.txt names each library's notices and the version it was built from: the source
# packages' as the prefix's stamps record them, the compiler's as installed here.
sources=$(tr -d '\r' < "$folder/licences/sources.txt")
for name in SDL2 libpng zlib gcc mingw-w64; do
  grep -qF "notices: licences/$name.txt" <<< "$sources" || fail "sources.txt does not name licences/$name.txt"
done
for stamp in sdl2 libpng zlib; do
  read -r package version _ < "$prefix/stamps/$stamp"
  grep -qF "source package $package, version $version" <<< "$sources" ||
    fail "sources.txt does not say that $stamp was built from $package $version"
done
for package in gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev; do
  said=$(dpkg-query -W -f='source package ${source:Package}, version ${source:Version}; installed as ${Package} ${Version}' "$package")
  grep -qF "$said" <<< "$sources" || fail "sources.txt does not say: $said"
done
for part in "SDL2" "libpng" "zlib" "libgcc and libstdc++" "the mingw-w64 runtime and winpthreads"; do
  grep -qxF "$part" <<< "$sources" || grep -q "^$part (" <<< "$sources" || fail "sources.txt names no $part"
done

# vexel.exe holds those libraries itself: it asks Windows for none of their DLLs.
dlls=$(x86_64-w64-mingw32-objdump -p "$folder/vexel.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
if grep -iE 'sdl|png|zlib|pthread|stdc|gcc' <<< "$dlls"; then
  fail "vexel.exe needs a DLL of a library it should hold"
fi
echo "$(basename "$zip"): the program, the shipped files and the notices of $(grep -c '^  notices:' <<< "$sources") libraries, each with its source version"
