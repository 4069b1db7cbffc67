#!/usr/bin/env bash
# The facts that have one source stay so: each rule below fails, in one line, where a
# copy of a fact has come back beside its source.
#   check_facts.sh SOURCE_DIR
set -eu
cd "$1"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The page's element ids are index.html's: every id the page's scripts look up is there.
web=platform/web
mapfile -t ids < <(grep -ohE "getElementById\('[^']+'\)" "$web"/*.js | sed -E "s/.*\('([^']+)'\)/\1/" | sort -u)
[ "${#ids[@]}" -gt 0 ] || fail "the page's scripts look up no element by its id"
for id in "${ids[@]}"; do
  grep -q "id=\"$id\"" "$web/index.html" || fail "the page's scripts look up #$id, which index.html does not have"
done
# The program asks the page's scripts; it names no element of index.html.
if grep -nE "getElementById|querySelector" "$web"/*.cpp app/web_main.cpp; then
  fail "the program names an element of the page (above): ask a function of the page's scripts"
fi
# Every script of the page is served: cmake/Web.cmake's list names each.
for script in "$web"/*.js; do
  name=$(basename "$script")
  [ "$name" = service_worker.js ] && continue
  grep -qE "^set\(VEXEL_PAGE_SCRIPTS .*\b${name//./\\.}\b" cmake/Web.cmake || fail "$name is not in VEXEL_PAGE_SCRIPTS of cmake/Web.cmake"
done

# The shipped files are named in cmake/ShippedFiles.cmake alone among those that copy them.
for copier in tools/vexel-launcher.sh app/game_folder_windows.cpp "$web"/*.js cmake/Install.cmake cmake/Web.cmake \
              data/CMakeLists.txt; do
  if grep -nE "EGAVGA\.BGI|vexel\.his" "$copier"; then
    fail "$copier names a shipped file (above): take it from cmake/ShippedFiles.cmake"
  fi
done
# The options that take a file are the table's (app/options.h), not the launcher's.
if grep -nE -- "--(record|replay|check)" tools/vexel-launcher.sh; then
  fail "the launcher names an option (above): take it from app/options.h"
fi
# The silence gap is platform/crt/silence_gap.h's.
if grep -nE "vexelSilenceGap = [0-9]" "$web"/*.js; then
  fail "the page sets its own silence gap (above): take it from VexelFacts"
fi
# The Windows build's packages are install-deps.sh's: build-windows-libs.sh installs none itself.
if grep -nE "apt-get .*install|mingw-w64-x86-64-dev" tools/build-windows-libs.sh; then
  fail "tools/build-windows-libs.sh installs packages itself (above): list them in install-deps.sh"
fi
[ "$failed" -eq 0 ] && echo "every fact checked has its one source"
exit "$failed"
