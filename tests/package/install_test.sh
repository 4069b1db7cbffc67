#!/usr/bin/env bash
# Installs into a temporary prefix, starts the installed game twice through its
# launcher with a temporary XDG_DATA_HOME in a virtual display, and checks the game
# folder it made: the shipped files copied in, and the high scores kept the second time.
#   install_test.sh BUILD_DIR X11_HELPER
set -u
build=$1 helper=$2
for tool in Xvfb xdotool xdpyinfo; do command -v "$tool" >/dev/null || exit 77; done
binary=unused staged=unused
# shellcheck source=../reliability/window_common.sh
. "$(dirname "$0")/../reliability/window_common.sh"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install failed"
for path in games/vexel lib/games/vexel/vexel share/games/vexel/vexel.pic share/games/vexel/vexel.his share/games/vexel/EGAVGA.BGI \
            share/applications/vexel.desktop share/man/man6/vexel.6.gz share/icons/hicolor/64x64/apps/vexel.png; do
  [ -e "$prefix/$path" ] || fail "the install lacks $path"
done
start_display
export XDG_DATA_HOME="$work/data"

run_installed() {
  (cd / && SDL_AUDIODRIVER=dummy exec "$prefix/games/vexel" > "$work/run.out" 2>&1) &
  game_pid=$!
  wait_for_window || fail "the installed game opened no window: $(cat "$work/run.out")"
  sleep 0.5
  "$helper" close "$window"
  wait "$game_pid" || fail "the installed game ended with an error"
  game_pid=""
}

run_installed
game="$XDG_DATA_HOME/vexel"
for file in EGAVGA.BGI vexel.pic vexel.his; do
  cmp -s "$game/$file" "$prefix/share/games/vexel/$file" || fail "$file was not copied into $game"
done
printf '1234 Player\r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n' > "$game/vexel.his"
echo "a saved game" > "$game/vexel3.sav"
run_installed
grep -q "^1234 Player" "$game/vexel.his" || fail "the second start lost the high scores"
grep -q "a saved game" "$game/vexel3.sav" || fail "the second start lost a saved game"
echo "install test passed"
