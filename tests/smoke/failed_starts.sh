#!/usr/bin/env bash
# Starts that cannot go on say so and end with an exit code that says it. Without any
# display: a replay that cannot be played is refused by --replay as by --check, in the
# same one line on standard error and exit code 2, and no run that never opened its
# window writes the window's settings. In a virtual display: started where its files are
# missing, the game shows its report, and after Enter ends with exit code 1 and one line
# that names the missing files and the folder.
#   failed_starts.sh VEXEL_BINARY RUN_DIR
set -u
binary=$1 staged=$2
for tool in Xvfb xdotool import convert xdpyinfo; do command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }; done
# shellcheck source=../reliability/window_common.sh
. "$(dirname "$0")/../reliability/window_common.sh"

game="$work/game"
mkdir -p "$game" "$XDG_CONFIG_HOME/vexel"
cp "$staged/EGAVGA.BGI" "$staged/vexel.pic" "$staged/vexel.his" "$game/"
printf 'VEXELRPL\002 damaged' > "$game/damaged.rpl"
settings="$XDG_CONFIG_HOME/vexel/settings"
printf '# the player'"'"'s own\nwindow = 2000 x 1500\nvolume = 55\n' > "$settings"
touch -d '2001-01-01' "$settings"
before=$(stat -c '%s %Y' "$settings")
headless() { (cd "$game" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY= timeout 20 "$binary" "$@" > out.txt 2> err.txt); }

for file in missing.rpl damaged.rpl; do
  headless --check "$file"; code=$?
  [ "$code" -eq 2 ] || fail "--check $file: exit code $code"
  [ -s "$game/out.txt" ] && fail "--check $file: a refusal on standard output: $(cat "$game/out.txt")"
  [ "$(grep -c . "$game/err.txt")" -eq 1 ] || fail "--check $file said: $(cat "$game/err.txt")"
  refusal=$(cat "$game/err.txt")
  headless --replay "$file"; code=$?
  [ "$code" -eq 2 ] || fail "--replay $file without a display: exit code $code: $(cat "$game/err.txt")"
  [ "$(cat "$game/err.txt")" = "$refusal" ] || fail "--replay $file said \"$(cat "$game/err.txt")\", --check \"$refusal\""
  echo "--replay and --check of $file, refused: $refusal"
done
# No display: the one line of that, and the settings as the player left them.
headless; code=$?
[ "$code" -eq 1 ] || fail "without a display: exit code $code"
grep -q "^vexel: no display to open a window on: " "$game/err.txt" || fail "without a display it said: $(cat "$game/err.txt")"
[ "$(stat -c '%s %Y' "$settings")" = "$before" ] || fail "a run without its window wrote the settings: $(cat "$settings")"
[ "$(find "$XDG_CONFIG_HOME/vexel" -mindepth 1 | wc -l)" -eq 1 ] || fail "a run without its window left: $(ls -A "$XDG_CONFIG_HOME/vexel")"

# Started where its files are missing: the report, Enter, exit code 1 and one line.
rm -r "$XDG_CONFIG_HOME/vexel"
start_display
empty="$work/empty"
mkdir "$empty"
(cd "$empty" && SDL_AUDIODRIVER=dummy exec "$binary" > "$work/game/out.txt" 2> "$work/game/err.txt") &
game_pid=$!
wait_for_window || fail "no window titled Vexel appeared within 30 s"
wait_for_start_up_text
xdotool key --window "$window" Return 2>/dev/null
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end at Enter on its report of missing files"
wait "$game_pid"; code=$?; game_pid=""
said=$(cat "$work/game/err.txt")
[ "$code" -eq 1 ] || fail "started without its files: exit code $code ($said)"
[ "$said" = "vexel: cannot start: EGAVGA.BGI, vexel.pic, vexel.his missing in $empty" ] ||
  fail "started without its files it said: $said"
echo "started without its files: exit code 1, \"$said\""
echo "failed starts test passed"
