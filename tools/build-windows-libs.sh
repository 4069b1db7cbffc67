#!/usr/bin/env bash
# Builds zlib, libpng and SDL2 (with SDL2main) for 64-bit Windows as static libraries,
# from Debian's own source packages, and GoogleTest from the sources that Debian's
# googletest package (libgtest-dev) keeps in /usr/src/googletest, with Debian's mingw-w64
# cross compilers of the
# posix thread model (cmake/windows-toolchain.cmake), and installs them into PREFIX:
# include/, lib/*.a, lib/pkgconfig/*.pc and lib/cmake/ (SDL2's and GTest's CMake packages).
#   tools/build-windows-libs.sh PREFIX        e.g. build-windows/deps
# The sources are unpacked into PREFIX-src and built in PREFIX-build. Each library is
# built again only when its source package's version (for GoogleTest the installed
# googletest package's), this script, the toolchain file or
# PREFIX has changed: PREFIX/stamps/NAME records what the installed copy was built from.
# JOBS sets how many compilers run at once (the number of processors unless told).
set -euo pipefail

if [ "$#" -ne 1 ]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain="$root/cmake/windows-toolchain.cmake"
prefix=$(realpath -m "$1")
sources="$prefix-src"
builds="$prefix-build"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
triplet=x86_64-w64-mingw32

# What the build needs on this machine: the cross compilers and binutils, CMake and make,
# dpkg-dev, whose dpkg-source unpacks a source package and applies Debian's patches, and
# googletest for GoogleTest's sources.
packages="gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
mingw-w64-x86-64-dev cmake make dpkg-dev patch xz-utils googletest"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "This needs root (or sudo): $*" >&2
    exit 1
  fi
}

install_packages() {
  local missing=() package status
  for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
      *"install ok installed"*) ;;
      *) missing+=("$package") ;;
    esac
  done
  [ "${#missing[@]}" -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -q
  as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The versions of source package NAME that apt's lists know, newest first (no download).
versions_of() {
  local -a left rest
  local best version
  mapfile -t left < <(apt-cache showsrc --only-source "$1" 2>/dev/null |
    awk '/^Version:/ { print $2 }')
  while [ "${#left[@]}" -gt 0 ]; do
    best=${left[0]}
    for version in "${left[@]}"; do
      if dpkg --compare-versions "$version" gt "$best"; then best=$version; fi
    done
    echo "$best"
    rest=()
    for version in "${left[@]}"; do
      [ "$version" = "$best" ] || rest+=("$version")
    done
    left=("${rest[@]}")
  done
}

have_source_lists() {
  [ -n "$(versions_of zlib)" ] && [ -n "$(versions_of libpng1.6)" ] && [ -n "$(versions_of libsdl2)" ]
}

# Lets apt-get source find the source packages: when no deb-src entry is there, one is
# added for each archive and suite that /etc/apt/sources.list.d/debian.sources (or the
# older /etc/apt/sources.list) names for binary packages, in a file of its own, and apt's
# lists are read again.
enable_sources() {
  have_source_lists && return
  local debian=/etc/apt/sources.list.d/debian.sources
  local added=/etc/apt/sources.list.d/debian-src.sources
  if ! grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
      /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
    if [ -f "$debian" ]; then
      echo "Adding $added (Debian's source packages)"
      sed -E 's/^Types:.*/Types: deb-src/' "$debian" | as_root tee "$added" >/dev/null
    elif grep -Eqs '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
      # A system set up the older way (as debootstrap leaves it): one line per archive.
      echo "Adding /etc/apt/sources.list.d/debian-src.list (Debian's source packages)"
      sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
        as_root tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    else
      echo "No deb-src entry and no Debian archive named to make one from: add one for Debian's archive." >&2
      exit 1
    fi
  fi
  as_root apt-get update -q
  if ! have_source_lists; then
    echo "apt knows no source package zlib, libpng1.6 or libsdl2 even after apt-get update." >&2
    exit 1
  fi
}

# The version of source package NAME to build: the newest one that apt knows, less those
# that the archive has answered "404 Not Found" for before (the machine's mirror may serve
# the security archive's binary packages but not its sources). An answer of that kind is
# remembered in $sources/NAME_VERSION.unavailable until apt's lists change.
version_to_build() {
  local name=$1 version lists
  lists=$(stat -c %Y /var/lib/apt/lists 2>/dev/null || echo 0)
  for version in $(versions_of "$name"); do
    local marker="$sources/${name}_${version#*:}.unavailable"
    if [ -f "$marker" ] && [ "$(cat "$marker")" = "$lists" ]; then continue; fi
    echo "$version"
    return
  done
  echo "No version of source package $name could be downloaded." >&2
  exit 1
}

# Downloads source package NAME at VERSION into $sources unless it is there already.
# Returns 1, and remembers it, when the archive does not have it.
download() {
  local name=$1 version=$2
  local log="$sources/$name.download.log"
  [ -f "$sources/${name}_${version#*:}.dsc" ] && return 0
  (cd "$sources" && apt-get source -q --download-only --only-source "$name=$version") >"$log" 2>&1 &&
    return 0
  if grep -q '404 *Not Found' "$log"; then
    echo "$name: the archive does not serve source package $name $version; trying an older one" >&2
    stat -c %Y /var/lib/apt/lists >"$sources/${name}_${version#*:}.unavailable"
    return 1
  fi
  cat "$log" >&2
  exit 1
}

# Unpacks the downloaded source package NAME at VERSION, with Debian's patches applied,
# into $sources/NAME.
unpack() {
  local name=$1 version=$2
  rm -rf "${sources:?}/$name"
  dpkg-source --no-check -x "$sources/${name}_${version#*:}.dsc" "$sources/$name" \
    >"$sources/$name.unpack.log" 2>&1 || { cat "$sources/$name.unpack.log" >&2; exit 1; }
}

# cmake with the cross toolchain, installing into the prefix.
configure() {
  local source=$1 build=$2
  shift 2
  rm -rf "$build"
  cmake -S "$source" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVEXEL_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build.configure.log" 2>&1 ||
    { tail -n 40 "$build.configure.log" >&2; exit 1; }
}

build_and_install() {
  local build=$1
  { cmake --build "$build" -j "$jobs" && cmake --install "$build"; } >"$build.build.log" 2>&1 ||
    { tail -n 40 "$build.build.log" >&2; exit 1; }
}

build_zlib() {
  # zlib's own configure knows mingw (from CHOST) and, with --static, makes libz.a alone;
  # its CMake build would name the static library libzlibstatic.a, which CMake's FindZLIB
  # does not look for.
  local build="$builds/zlib"
  rm -rf "$build"
  mkdir -p "$build"
  (
    cd "$build"
    CHOST=$triplet CC=$triplet-gcc-posix AR=$triplet-ar RANLIB=$triplet-ranlib CFLAGS=-O2 \
      "$sources/zlib/configure" --static --prefix="$prefix"
  ) >"$build.configure.log" 2>&1 || { tail -n 40 "$build.configure.log" >&2; exit 1; }
  { make -C "$build" -j "$jobs" libz.a && make -C "$build" install; } >"$build.build.log" 2>&1 ||
    { tail -n 40 "$build.build.log" >&2; exit 1; }
}

build_libpng() {
  configure "$sources/libpng1.6" "$builds/libpng" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_FRAMEWORK=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_ROOT="$prefix"
  build_and_install "$builds/libpng"
}

build_sdl2() {
  # Every subsystem stays (the game uses the window and its surface, audio and game
  # controllers; on Windows SDL draws a window's surface through its renderer when it can).
  configure "$sources/libsdl2" "$builds/sdl2" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL2_DISABLE_SDL2MAIN=OFF -DSDL_TEST=OFF
  build_and_install "$builds/sdl2"
}

build_gtest() {
  # GoogleTest alone (the tests use no GoogleMock); its own CMake package goes into
  # lib/cmake/GTest, which find_package(GTest) takes first.
  configure "$googletest" "$builds/gtest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
  build_and_install "$builds/gtest"
}

# GoogleTest as this machine's googletest package has it, built from /usr/src/googletest
# where it stands, with the package's version in its stamp.
googletest=/usr/src/googletest
step_gtest() {
  local version key stamp="$prefix/stamps/gtest" start
  start=$(date +%s)
  version=$(dpkg-query -W -f='${Version}' googletest)
  key="googletest $version $recipe"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
    echo "gtest: googletest $version is built already"
    return
  fi
  rm -f "$stamp"
  build_gtest
  mkdir -p "$prefix/stamps"
  echo "$key" >"$stamp"
  echo "gtest: googletest $version built in $(($(date +%s) - start)) s"
}

# Builds library NAME from source package SOURCE with build_NAME unless its stamp says
# that the installed copy was built from the same version in the same way (EXTRA: what
# else it was built against).
step() {
  local name=$1 source=$2 extra=${3:-} version key stamp start
  stamp="$prefix/stamps/$name"
  start=$(date +%s)
  while true; do
    version=$(version_to_build "$source")
    key="$source $version $recipe $extra"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
      echo "$name: $source $version is built already"
      return
    fi
    if download "$source" "$version"; then break; fi
  done
  unpack "$source" "$version"
  rm -f "$stamp"
  "build_$name"
  mkdir -p "$prefix/stamps"
  echo "$key" >"$stamp"
  echo "$name: $source $version built in $(($(date +%s) - start)) s"
}

install_packages
enable_sources
mkdir -p "$sources" "$builds"
# A change to how the libraries are built builds them again too, and so does another
# prefix: the installed .pc and CMake files name the prefix's absolute path.
recipe=$({ cat "${BASH_SOURCE[0]}" "$toolchain"; echo "$prefix"; } | sha256sum | cut -c1-16)
step zlib zlib
step libpng libpng1.6 "$(cat "$prefix/stamps/zlib")"
step sdl2 libsdl2
step_gtest
echo "SDL2, libpng, zlib and GoogleTest for Windows are in $prefix ($SECONDS s in all)"
