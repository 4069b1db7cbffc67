#!/usr/bin/env bash
# The keys in the real program's window, in a virtual X display: Home, Page Up and Page
# Down (and the keypad's, with Num Lock off) reach the game, toggling the grid in play and
# typing the letters of their codes into a name; the window's own keys, with Alt, change
# the scaling and the volume and say so in a note over the picture that goes by itself,
# as F12's does; a window size kept from a larger screen opens whole on a small one.
#   window_keys.sh VEXEL_BINARY RUN_DIR X11_HELPER
set -u
binary=$1 staged=$2 helper=$3
for tool in Xvfb xdotool import convert xdpyinfo xwininfo; do command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }; done
# shellcheck source=../reliability/window_common.sh
. "$(dirname "$0")/../reliability/window_common.sh"

screen_size=1024x768x24 start_display
mkdir -p "$XDG_CONFIG_HOME/vexel" "$work/Pictures"
echo "XDG_PICTURES_DIR=\"$work/Pictures\"" > "$XDG_CONFIG_HOME/user-dirs.dirs"
settings="$XDG_CONFIG_HOME/vexel/settings"

# A window kept at 1920 x 1440 (on a larger screen) opens whole on this 1024 x 768 one,
# at the largest size of its shape that leaves room for a window's frame.
printf 'window = 1920 x 1440\n' > "$settings"
start_game
place=""
for _ in $(seq 30); do
  place=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                                       /Width:/ {w=$2} /Height:/ {print w, $2, x, y}')
  read -r w h x y <<< "$place"
  [ "$w" -lt 1920 ] && break
  sleep 0.1
done
if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt 1024 ] || [ $((y + h)) -gt 768 ]; then
  fail "the kept window of 1920 x 1440 opened at $w x $h at $x, $y: not whole on a 1024 x 768 screen"
fi
shape=$((w * 3 - h * 4))
[ "${shape#-}" -le 4 ] || fail "the kept window lost its shape: $w x $h"
[ "$h" -ge 700 ] || fail "the kept window opened smaller than the screen allows: $w x $h"
echo "a window kept at 1920 x 1440 opens at $w x $h at $x, $y"
kill -TERM "$game_pid"; wait "$game_pid"; game_pid=""

# A game saved with the well full up to row 4 but for its last column, so that two pieces
# end it: line 1 score, level, lines and fall interval; line 2 the pieces' colours and
# patterns; then the twenty rows.
saved_game() {
  local row
  printf '100 1 0 1000\r\n3 1 4 1 1 1 2 1 6 1 5 1 14 1 \r\n'
  for row in $(seq 20); do
    if [ "$row" -lt 4 ]; then printf '0 0 0 0 0 0 0 0 0 0 \r\n'; else printf '1 1 1 1 1 1 1 1 1 0 \r\n'; fi
  done
}

# The window's note comes after the keys at window pixel (x, y), its dark box there, and
# goes by itself.
note_after() {  # x y what keys...
  local x=$1 y=$2 what=$3 watcher
  shift 3
  "$helper" seen "$window" "$x" "$y" 202020 10 > "$work/seen.out" &
  watcher=$!
  sleep 0.2
  key "$@"
  wait "$watcher" || fail "$what: the window's note: $(cat "$work/seen.out")"
  echo "$what: the note was $(cat "$work/seen.out")"
}

# A window of 960 x 720 with whole-number scaling shows the picture at 160, 120.
printf 'window = 960 x 720\nvolume = 50\n' > "$settings"
start_game
saved_game > "$work/game/vexel0.sav"
ox=160 oy=120
at() { echo $(($1 + ox)) $(($2 + oy)); }
read -r splash_x splash_y < <(at 66 92)
wait_for "$splash_x" "$splash_y" FF0000 "the splash"
key space
read -r menu_x menu_y < <(at 300 250)
wait_for "$menu_x" "$menu_y" 00AA00 "the start menu"

# Alt+Home: sharp scaling fills the window (the start menu's white frame at its left
# edge), and back; Alt+Page Up and Alt+Page Down: the volume; F12: the picture kept.
note_after 5 5 "Alt+Home" alt+Home
[ "$(pixel 0 360)" = FFFFFF ] || fail "Alt+Home did not switch to sharp scaling"
note_after $((ox + 5)) $((oy + 5)) "Alt+Home again" alt+Home
[ "$(pixel 0 360)" = 000000 ] || fail "Alt+Home did not switch back to whole-number scaling"
note_after $((ox + 5)) $((oy + 5)) "Alt+Page Up" alt+Prior
note_after $((ox + 5)) $((oy + 5)) "Alt+Page Down, grey and on the keypad" alt+Next alt+KP_Next
note_after $((ox + 5)) $((oy + 5)) "F12" F12
shots=("$work"/Pictures/Vexel/vexel-*.png)
[ -e "${shots[0]}" ] || fail "F12 kept no picture: $(cat "$work/game/err.txt")"
wait_for "$menu_x" "$menu_y" 00AA00 "the start menu after the window's keys"

# The saved game, loaded: its well's bottom row, in the colour of the first piece.
key Down Return
read -r panel_x panel_y < <(at 350 240)
wait_for "$panel_x" "$panel_y" FFFFFF "the load dialog"
key Return; sleep 0.6; key space
read -r cell_x cell_y < <(at 335 449)
wait_for "$cell_x" "$cell_y" 00AAAA "the loaded game's well"

# Home toggles the grid in play, and so does the keypad's 7 with Num Lock off: a line of
# the grid in the empty last column.
# The game's own picture says it too: F12 keeps it.
picture_pixel() {  # x y of the picture F12 keeps now
  local kept newest
  kept=$(find "$work/Pictures/Vexel" -name 'vexel-*.png' | wc -l)
  key F12
  for _ in $(seq 50); do
    [ "$(find "$work/Pictures/Vexel" -name 'vexel-*.png' | wc -l)" -gt "$kept" ] && break
    sleep 0.1
  done
  newest=$(find "$work/Pictures/Vexel" -name 'vexel-*.png' -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2-)
  convert "$newest" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}
read -r grid_x grid_y < <(at 533 306)
wait_for "$grid_x" "$grid_y" 000000 "the well without a grid"
key Home
wait_for "$grid_x" "$grid_y" FFFFFF "the grid after Home" 5
[ "$(picture_pixel 533 306)" = FFFFFF ] || fail "Home did not draw the grid into the game's picture"
key KP_Home
wait_for "$grid_x" "$grid_y" 000000 "the grid gone after the keypad's Home" 5
[ "$(picture_pixel 533 306)" = 000000 ] || fail "the keypad's Home did not take the grid from the game's picture"

# One soft drop brings the first piece down on the full rows; the second comes to rest at
# the top and the game ends, with no key waiting: the message box stands in the well.
# Backspace answers it and types nothing into the empty name; then Page Down types Q,
# Home G, Page Up I, the keypad's 3 Q; Alt+Page Down types nothing. Enter keeps the name
# in the high-score file.
key Down
read -r box_x box_y < <(at 360 210)
read -r frame_x frame_y < <(at 351 210)
for _ in $(seq 300); do
  [ "$(pixel "$box_x" "$box_y")" = 5555FF ] && [ "$(pixel "$frame_x" "$frame_y")" = FFFFFF ] && break
  sleep 0.1
done
[ "$(pixel "$box_x" "$box_y")" = 5555FF ] || fail "the loaded game did not end"
key BackSpace
read -r name_x name_y < <(at 102 250)
wait_for "$name_x" "$name_y" FFFFFF "the name entry"
key Next alt+Next Home Prior KP_Next Return
read -r table_x table_y < <(at 10 10)
wait_for "$table_x" "$table_y" 00AAAA "the high-score table"
grep -q $'^[0-9]* QGIQ\r$' <(head -1 "$work/game/vexel.his") ||
  fail "the name typed with the page keys and Home: $(head -1 "$work/game/vexel.his")"

kill -TERM "$game_pid"; wait "$game_pid"; game_pid=""
# 50, then up a tenth and down three, one of them in the name.
grep -qx "volume = 30" "$settings" || fail "the volume kept after Alt+Page Up and three Alt+Page Down: $(cat "$settings")"
echo "window keys test passed"
