#!/usr/bin/env bash
# Builds zlib, libpng and SDL2 (with SDL2main) for 64-bit Windows as static libraries,
# from Debian's own source packages, and GoogleTest from the sources that Debian's
# googletest package (libgtest-dev) keeps in /usr/src/googletest, with Debian's mingw-w64
# cross compilers of the
# posix thread model (cmake/windows-toolchain.cmake), and installs them into PREFIX:
# include/, lib/*.a, lib/pkgconfig/*.pc and lib/cmake/ (SDL2's and GTest's CMake packages).
#   tools/build-windows-libs.sh PREFIX        e.g. build-windows/deps
# The source packages are found and downloaded by apt-get source with a configuration
# of its own in PREFIX-apt (the machine's apt configuration is never changed), unpacked
# into PREFIX-src and built in PREFIX-build. PREFIX/licences receives, for the zip, the
# licence notices of every library linked into the game and of the compiler's runtime,
# and sources.txt naming the source version of each. Each library is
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

# The versions of source package NAME that apt's lists know, newest first (no download).
versions_of() {
  local -a left rest
  local best version
  mapfile -t left < <(apt-cache "${apt_options[@]}" showsrc --only-source "$1" 2>/dev/null |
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

# The deb-src entries of apt's own configuration: one for each archive and suite of this
# Debian release (VERSION_CODENAME, and its -updates and -security) that the machine's
# sources name for binary packages, in both of apt's formats. Other archives are left
# out, as they may carry no source packages.
codename=$( (. /etc/os-release && echo "${VERSION_CODENAME:-}") 2>/dev/null || true)
one_line_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v codename="$codename" '
      { sub(/#.*/, "") }
      $1 != "deb" { next }
      {
        rest = $0
        sub(/^[[:space:]]*deb[[:space:]]+/, "", rest)
        options = ""
        if (rest ~ /^\[/) {
          options = substr(rest, 1, index(rest, "]")) " "
          rest = substr(rest, index(rest, "]") + 1)
          sub(/^[[:space:]]+/, "", rest)
        }
        split(rest, word, /[[:space:]]+/)
        if (codename == "" || word[2] == codename || index(word[2], codename "-") == 1)
          print "deb-src " options rest
      }' "$file"
  done | sort -u
}
deb822_sources() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v codename="$codename" '
      BEGIN { RS = ""; FS = "\n" }
      {
        binary = 0; enabled = 1; ours = (codename == "")
        for (i = 1; i <= NF; i++) {
          field = tolower($i)
          if (field ~ /^types:/ && (" " substr(field, 7) " ") ~ /[[:space:]]deb[[:space:]]/) binary = 1
          if (field ~ /^enabled:[[:space:]]*no/) enabled = 0
          if (field ~ /^suites:/) {
            n = split(substr($i, 8), suite, /[[:space:]]+/)
            for (j = 1; j <= n; j++)
              if (suite[j] == codename || index(suite[j], codename "-") == 1) ours = 1
          }
        }
        if (!binary || !enabled || !ours) next
        for (i = 1; i <= NF; i++) {
          line = $i
          if (tolower(line) ~ /^types:/) line = "Types: deb-src"
          print line
        }
        print ""
      }' "$file"
  done
}

# apt-get source works from a configuration of its own in $apt_dir: its own sources
# (made from the machine's, above), its own lists and its own cache, read again with
# apt-get update when the sources change or the lists are a day old. The machine's apt
# configuration and lists are only read, never changed, and no root is needed.
apt_dir="$prefix-apt"
apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
private_sources() {
  local changed=0 file update_log="$apt_dir/update.log"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  one_line_sources >"$apt_dir/sources.list.new"
  deb822_sources >"$apt_dir/sources.list.d/debian.sources.new"
  if [ ! -s "$apt_dir/sources.list.new" ] && [ ! -s "$apt_dir/sources.list.d/debian.sources.new" ]; then
    echo "apt names no Debian archive for ${codename:-this system} in /etc/apt/sources.list or /etc/apt/sources.list.d/: add one." >&2
    exit 1
  fi
  for file in "$apt_dir/sources.list" "$apt_dir/sources.list.d/debian.sources"; do
    if [ ! -s "$file.new" ]; then
      rm -f "$file.new"
      if [ -e "$file" ]; then rm -f "$file"; changed=1; fi
    elif cmp -s "$file.new" "$file"; then
      rm -f "$file.new"
    else
      mv "$file.new" "$file"
      changed=1
    fi
  done
  if [ "$changed" -eq 1 ] || [ ! -f "$apt_dir/updated" ] || [ -n "$(find "$apt_dir/updated" -mmin +1440)" ] ||
      ! have_source_lists; then
    echo "Reading the lists of Debian's source packages into $apt_dir"
    if apt-get "${apt_options[@]}" update -q >"$update_log" 2>&1; then
      touch "$apt_dir/updated"
    else
      echo "apt-get update, for the source packages, did not read every list:" >&2
      grep -E '^(E|W):' "$update_log" >&2 || tail -n 5 "$update_log" >&2
    fi
  fi
  if ! have_source_lists; then
    echo "apt knows no source package zlib, libpng1.6 or libsdl2 in the archives of $apt_dir/sources.list*." >&2
    exit 1
  fi
}

# The version of source package NAME to build: the newest one that apt knows, less those
# that the archive has answered "404 Not Found" for before (the machine's mirror may serve
# the security archive's binary packages but not its sources). An answer of that kind is
# remembered in $sources/NAME_VERSION.unavailable until apt's lists change.
version_to_build() {
  local name=$1 version lists
  lists=$(stat -c %Y "$apt_dir/lists" 2>/dev/null || echo 0)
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
  (cd "$sources" && apt-get "${apt_options[@]}" source -q --download-only --only-source "$name=$version") >"$log" 2>&1 &&
    return 0
  if grep -q '404 *Not Found' "$log"; then
    echo "$name: the archive does not serve source package $name $version; trying an older one" >&2
    stat -c %Y "$apt_dir/lists" >"$sources/${name}_${version#*:}.unavailable"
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

# What vexel.exe holds of each library is told in $notices, for the zip: each library's
# licence notices as Debian gives them (the copyright file of the source package it was
# built from, or for the compiler's runtime the installed package's), with Windows' line
# ends, and sources.txt, which names the source package and version of each.
notices="$prefix/licences"

# Puts FILE's text, with Windows' line ends, at NAME in $notices, unless it is there as it is.
put_notice() {
  local file=$1 name=$2
  mkdir -p "$notices"
  sed 's/\r*$/\r/' "$file" >"$notices/$name.new"
  if cmp -s "$notices/$name.new" "$notices/$name"; then rm -f "$notices/$name.new"; else mv "$notices/$name.new" "$notices/$name"; fi
}

# The name each library's notices go by in the zip.
label_of() {
  case "$1" in
    sdl2) echo SDL2 ;;
    *) echo "$1" ;;
  esac
}

# Builds library NAME from source package SOURCE with build_NAME unless its stamp says
# that the installed copy was built from the same version in the same way (EXTRA: what
# else it was built against), and keeps its notices and what it was built from.
step() {
  local name=$1 source=$2 extra=${3:-} version key stamp start label newest
  stamp="$prefix/stamps/$name"
  label=$(label_of "$name")
  start=$(date +%s)
  while true; do
    version=$(version_to_build "$source")
    key="$source $version $recipe $extra"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ] && [ -f "$notices/$label.txt" ]; then
      echo "$name: $source $version is built already"
      describe_source "$name" "$source" "$version" "$label"
      return
    fi
    if download "$source" "$version"; then break; fi
  done
  unpack "$source" "$version"
  rm -f "$stamp"
  "build_$name"
  put_notice "$sources/$source/debian/copyright" "$label.txt"
  mkdir -p "$prefix/stamps"
  echo "$key" >"$stamp"
  echo "$name: $source $version built in $(($(date +%s) - start)) s"
  describe_source "$name" "$source" "$version" "$label"
}

# What library NAME (LABEL in the zip) was built from, for sources.txt, and whether it is
# older than the newest version the archive names, which is said here too.
describe_source() {
  local name=$1 source=$2 version=$3 label=$4 newest
  newest=$(versions_of "$source" | sed -n 1p)
  if [ "$version" != "$newest" ]; then
    echo "$name: $source $version is older than the archive's newest, $newest, whose source the archive does not serve"
  fi
  {
    echo "$label"
    echo "  built from Debian's source package $source, version $version"
    if [ "$version" != "$newest" ]; then
      echo "  (not the newest, $newest: the archive does not serve its source)"
    fi
    echo "  notices: licences/$label.txt"
  } >"$notices/$label.source"
}

# The notices of the compiler's runtime that every program it links holds: LABEL names
# them in the zip and WHAT says what they are; the installed packages that hold the
# LIBRARY files the cross compiler links give their copyright files and versions.
toolchain_notice() {
  local label=$1 what=$2 library path package copyright=""
  local -a packages=()
  shift 2
  for library in "$@"; do
    path=$(realpath "$("$triplet-g++-posix" -print-file-name="$library")")
    package=$(dpkg -S "$path" 2>/dev/null | sed -n 's/^\([^:,]*\)[:,].*/\1/p' | sed -n 1p)
    if [ -z "$package" ]; then
      echo "No installed package holds $path, which the cross compiler links as $library." >&2
      exit 1
    fi
    case " ${packages[*]} " in *" $package "*) ;; *) packages+=("$package") ;; esac
  done
  {
    echo "$what"
    for package in "${packages[@]}"; do
      dpkg-query -W -f='  built from Debian'"'"'s source package ${source:Package}, version ${source:Version}; installed as ${Package} ${Version}\n' "$package"
      dpkg-query -W -f='${Built-Using}\n' "$package" | sed -n 's/^\(..*\)$/    with the sources of \1/p'
    done
    echo "  notices: licences/$label.txt"
  } >"$notices/$label.source.new"
  mv "$notices/$label.source.new" "$notices/$label.source"
  # The binary packages of one source package carry one copyright file; each different
  # one is kept.
  for package in "${packages[@]}"; do
    if [ ! -f "/usr/share/doc/$package/copyright" ]; then
      echo "The installed package $package has no /usr/share/doc/$package/copyright." >&2
      exit 1
    fi
    if [ -z "$copyright" ] || ! cmp -s "$copyright" "/usr/share/doc/$package/copyright"; then
      copyright="/usr/share/doc/$package/copyright"
      cat "$copyright"
    fi
  done >"$notices/$label.all"
  put_notice "$notices/$label.all" "$label.txt"
  rm -f "$notices/$label.all"
}

# sources.txt: what vexel.exe holds beside the game's own code, each part with what it
# was built from.
write_sources() {
  local label
  {
    echo "What vexel.exe holds beside Vexel's own code (MIT, see LICENSE.txt)"
    echo "================================================================="
    echo
    echo "These libraries are linked into vexel.exe. Each was built from the Debian"
    echo "source package named here, and its licence notices, as Debian gives them,"
    echo "are in the file named."
    for label in SDL2 libpng zlib gcc mingw-w64; do
      echo
      cat "$notices/$label.source"
    done
  } >"$notices/sources.all"
  put_notice "$notices/sources.all" sources.txt
  rm -f "$notices/sources.all"
}

# What the build needs on this machine, from the one list of them in install-deps.sh.
"$root/tools/install-deps.sh" windows-libs
private_sources
mkdir -p "$sources" "$builds"
# A change to how the libraries are built builds them again too, and so does another
# prefix: the installed .pc and CMake files name the prefix's absolute path.
recipe=$({ cat "${BASH_SOURCE[0]}" "$toolchain"; echo "$prefix"; } | sha256sum | cut -c1-16)
step zlib zlib
step libpng libpng1.6 "$(cat "$prefix/stamps/zlib")"
step sdl2 libsdl2
step_gtest
toolchain_notice gcc "libgcc and libstdc++ (GCC's runtime, under the GCC Runtime Library Exception)" \
  libgcc.a libgcc_eh.a libstdc++.a
toolchain_notice mingw-w64 "the mingw-w64 runtime and winpthreads" crt2.o libmingwex.a libmsvcrt.a libwinpthread.a
write_sources
echo "SDL2, libpng, zlib and GoogleTest for Windows are in $prefix ($SECONDS s in all)"
