#!/usr/bin/env bash
# Closes the game's window in each of its screens and checks that the program ends with
# exit code 0 within a second and leaves the high-score file and a saved game whole.
#   window_close.sh VEXEL_BINARY RUN_DIR X11_HELPER
set -u
binary=$1 staged=$2 helper=$3
for tool in Xvfb xdotool import convert xdpyinfo; do command -v "$tool" >/dev/null || exit 77; done
# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
start_display

close_and_check() {  # screen name
  local start end code leftover
  start=$(date +%s%N)
  "$helper" close "$window"
  wait "$game_pid"
  code=$?
  end=$(date +%s%N)
  game_pid=""
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
  [ $(((end - start) / 1000000)) -le 1000 ] || fail "$1: took $(((end - start) / 1000000)) ms to end"
  [ "$(grep -c -E '^[0-9]+ .{0,20}'$'\r''$' "$work/game/vexel.his")" -eq 9 ] || fail "$1: vexel.his is not whole"
  for slot in "$work"/game/vexel?.sav; do
    [ -e "$slot" ] || continue
    [ "$(wc -l < "$slot")" -eq 22 ] || fail "$1: $(basename "$slot") is not whole"
  done
  # The writer's temporary is the target's name and a mark of its own after a dot; the
  # test's folder holds no other file of that kind.
  leftover=$(find "$work/game" -maxdepth 1 -regextype posix-extended \
    -regex '.*/(vexel\.his|vexel[0-9]\.sav)\..+' -printf '%f ')
  [ -z "$leftover" ] || fail "$1: a temporary file was left: $leftover"
  echo "closed in $1: exit 0 in $(((end - start) / 1000000)) ms"
}

to_splash() { wait_for 66 92 FF0000 "splash"; }
to_menu() { to_splash; key space; wait_for 300 250 00AA00 "start menu"; }
to_play() { to_menu; key Return; sleep 0.5; key space; sleep 1.5; }
to_game_menu() { to_play; key Escape; wait_for 320 2 0000AA "in-game menu"; }
# Soft drops until the well is full and the message box stands in the well: its white
# frame's left edge beside its blue, at a point inside a cell of the well (which the fill
# paints in all colours, light blue among them, with white edges), never on a cell's edge. A key pressed while the well fills is
# not the box's: the box waits for one pressed after it is shown.
to_game_over() {
  to_play
  for _ in $(seq 600); do
    key Down
    [ "$(pixel 360 210)" = "5555FF" ] && [ "$(pixel 351 210)" = "FFFFFF" ] && return 0
  done
  fail "the game did not end"
}
to_name_entry() { to_game_over; key x; wait_for 102 250 FFFFFF "name entry"; }
to_table() { to_name_entry; key a b Return; wait_for 10 10 00AAAA "high-score table"; }

start_game; sleep 1; close_and_check "the count-down"
start_game; to_splash; close_and_check "the splash"
start_game; to_menu; close_and_check "the start menu"
start_game; to_play; close_and_check "play"
start_game; to_game_menu; close_and_check "the in-game menu"
start_game; to_game_menu; key Down Down Return; wait_for 50 240 00AA00 "options"; close_and_check "the options screen"
start_game; to_play; key space; sleep 0.5; close_and_check "the pause screen"
start_game; to_game_menu; key Down Down Down Down Return; sleep 2; close_and_check "the save dialog"
start_game; to_game_menu; key Down Down Down Down Return; sleep 2; key Return; sleep 0.2; close_and_check "saving"
start_game; to_name_entry; key a b c; close_and_check "name entry"
start_game; to_table; close_and_check "the high-score table"
start_game; to_table; key Escape; wait_for 0 0 0000AA "exit banner"; close_and_check "the exit banner"
echo "window close test passed"
