#!/usr/bin/env bash
# Installs the Debian packages that building, playing or testing Vexel needs and
# that are not there yet. Usage: tools/install-deps.sh play|test|bench|fuzz|package|web|windows|windows-libs
# (windows-libs: what tools/build-windows-libs.sh needs, a part of windows)
set -eu

common="cmake g++ make pkg-config libsdl2-dev libpng-dev libcurl4-openssl-dev"
# What tools/build-windows-libs.sh builds the Windows libraries with: the cross compilers
# (posix threads) and binutils, CMake and make, dpkg-dev (whose dpkg-source unpacks a
# source package and applies Debian's patches, with patch and xz-utils), and googletest
# for GoogleTest's sources.
windows_libs="gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev cmake make dpkg-dev patch xz-utils googletest"
# The scores service (vexel-scores): HTTP and JSON, its two stores, and the PostgreSQL
# server its tests start; util-linux for setpriv, which runs that server unprivileged.
scores="libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev postgresql util-linux curl"
case "${1:-test}" in
  play)  wanted="$common" ;;
  test)  wanted="$common libgtest-dev libgmock-dev libxtst-dev libxdamage-dev xvfb xdotool x11-utils imagemagick shellcheck
    clang-format $scores" ;;
  bench) wanted="$common libbenchmark-dev libgtest-dev libxtst-dev libxdamage-dev xvfb xdotool x11-utils imagemagick time util-linux ltris" ;;
  fuzz)  wanted="$common clang libclang-rt-14-dev" ;;
  package) wanted="$common libgtest-dev dpkg-dev file lintian desktop-file-utils appstream" ;;
  # A Node.js from elsewhere brings its own npm, which Debian's npm package conflicts with.
  # gzip and brotli precompress the site's files at build time.
  web) wanted="cmake g++ make libpng-dev emscripten python3 nodejs chromium gzip brotli$(command -v npm >/dev/null 2>&1 || echo ' npm')" ;;
  # The Windows build: what tools/build-windows-libs.sh needs, libpng-dev for the tools
  # built for this machine, and Wine with a virtual display to run the result.
  windows) wanted="$windows_libs g++ pkg-config libpng-dev libgtest-dev wine wine64 xvfb" ;;
  windows-libs) wanted="$windows_libs" ;;
  *) echo "usage: $0 play|test|bench|fuzz|package|web|windows|windows-libs" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "Vexel needs these Debian packages (or your system's equivalents): $wanted" >&2
  echo "This system has no apt-get; please install them by hand and run make again." >&2
  exit 1
fi

missing=""
for package in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $package" ;;
  esac
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "Not root and no sudo: please install these packages:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$run apt-get update -q
# shellcheck disable=SC2086
$run apt-get install -y -q --no-install-recommends $missing
