#!/usr/bin/env bash
# Starts the real program in a virtual X display, checks that the window shows what the
# game drew (the start-up text, the splash, the start menu, play to the pixel), types keys into it, and
# closes it; the program must end with exit code 0. Without a display it must say why
# in one line and end with exit code 1.
#   window_smoke.sh VEXEL_BINARY RUN_DIR
set -u
binary=$1 staged=$2
for tool in Xvfb xdotool import convert xdpyinfo; do command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }; done
# shellcheck source=../reliability/window_common.sh
. "$(dirname "$0")/../reliability/window_common.sh"

# Without any display, and with a display that cannot be reached: one line on standard
# error and exit code 1 within a second, never a game running unseen.
for case in "no display:" "unreachable display::4242"; do
  what=${case%%:*} display=${case#*:}
  start=$(date +%s%N)
  (cd "$work" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" timeout 10 "$binary" > out.txt 2> err.txt)
  code=$? took=$((($(date +%s%N) - start) / 1000000))
  [ "$code" -eq 1 ] || fail "$what: the exit code was $code"
  [ "$took" -le 1000 ] || fail "$what: it took $took ms to end"
  if [ "$(grep -c . "$work/err.txt")" -ne 1 ] || ! grep -q "^vexel: no display to open a window on: " "$work/err.txt"; then
    fail "$what: it said: $(cat "$work/err.txt")"
  fi
done

# A screen exactly twice the picture's width: the window must leave room for its frame.
screen_size=1280x1024x24 start_display
# The desktop's pictures folder, where F12 keeps its pictures.
mkdir -p "$XDG_CONFIG_HOME" "$work/Pictures"
echo "XDG_PICTURES_DIR=\"$work/Pictures\"" > "$XDG_CONFIG_HOME/user-dirs.dirs"
pictures="$work/Pictures/Vexel"
start_game
wait_for_start_up_text
# The splash: the red V of the logo, after the four-second count-down.
wait_for 66 92 FF0000 "the splash"
key space
# The start menu: the green box.
wait_for 300 250 00AA00 "the start menu"
# The window names its desktop entry and carries the icon, and it leaves room for a
# frame: the whole picture at scale 1, not a window as wide as the screen.
xprop -id "$window" WM_CLASS | grep -q '= "vexel", "vexel"$' || fail "the window's class: $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" -notype 32c _NET_WM_ICON | grep -q '^_NET_WM_ICON = 64, 64, ' || fail "the window carries no 64 x 64 icon"
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {print w "x" $2}')
[ "$size" = 640x480 ] || fail "the window opened at $size on a 1280 x 1024 screen"

# F12 keeps the picture in Vexel/ of the pictures folder, 640 x 480 as drawn, and says
# where; the menu does not see it.
key F12
sleep 0.5
shots=("$pictures"/vexel-*.png)
[ -e "${shots[0]}" ] || fail "F12 saved no picture in $pictures: $(cat "$work/game/err.txt")"
grep -q "^vexel: the picture is kept in ${shots[0]}\$" "$work/game/err.txt" || fail "F12 said: $(cat "$work/game/err.txt")"
[ "$(identify -format '%wx%h' "${shots[0]}")" = 640x480 ] || fail "the picture is $(identify -format '%wx%h' "${shots[0]}")"
[ "$(convert "${shots[0]}" -format '%[hex:p{300,250}]' info:)" = 00AA00 ] || fail "the picture is not the start menu"
wait_for 300 250 00AA00 "the start menu after F12"

# Full screen on and off with no window manager: the window covers the screen, then
# comes back whole to its place and size, the picture in it where it was.
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {print w "x" $2 "+" x "+" y}'; }
before=$(geometry)
key F11; sleep 0.5
[ "$(geometry)" = 1280x1024+0+0 ] || fail "full screen without a window manager: the window is $(geometry)"
key F11; sleep 0.5
[ "$(geometry)" = "$before" ] || fail "back from full screen the window is $(geometry), not $before"
wait_for 300 250 00AA00 "the start menu back from full screen"
wait_for 0 240 FFFFFF "the start menu's frame at the left edge, back from full screen"

# In play, after the piece has moved and fallen a while, the window must show exactly the
# picture the game drew: whatever way each change reached the display, none of them may
# land a pixel off. F12 keeps the game's picture; it is compared with the window as it
# was just before, when nothing moved between that look and the next. F12's note lies
# over the window's top rows for a second: below them the window must hold still, and
# each new try waits for the note of the one before to go.
key Return; sleep 0.6; key space; sleep 1.5
key Left; key Left; key Up; key Right
same=""
below_note=640x456+0+24
for try in $(seq 8); do
  [ "$try" -eq 1 ] || sleep 1.5
  rm -f "$pictures"/vexel-*.png
  import -window "$window" "$work/before.png"
  key F12
  import -window "$window" "$work/after.png"
  drawn=("$pictures"/vexel-*.png)
  [ -e "${drawn[0]}" ] || continue
  [ "$(compare -metric AE "$work/before.png[$below_note]" "$work/after.png[$below_note]" null: 2>&1)" = 0 ] || continue
  same=$(compare -metric AE "$work/before.png" "${drawn[0]}" null: 2>&1)
  break
done
[ -n "$same" ] || fail "in play the window never held still for a comparison"
[ "$same" = 0 ] || fail "in play $same pixels of the window differ from the game's picture"

kill -TERM "$game_pid"
wait "$game_pid"
code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "ending the program gave exit code $code"

# The window's settings: a window of 1000 x 750 with sharp scaling shows the picture
# filling it (the start menu's white frame at its left edge, where whole-number scaling
# leaves black); the volume, the scaling and full screen changed by their keys are kept
# at the end, and the next run opens full screen.
mkdir -p "$XDG_CONFIG_HOME/vexel"
printf 'window = 1000 x 750\nscaling = sharp\nvolume = 30\n' > "$XDG_CONFIG_HOME/vexel/settings"
start_game
[ "$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {print w "x" $2}')" = 1000x750 ] ||
  fail "the window did not open at the size its settings keep"
for _ in $(seq 100); do [ "$(pixel 103 143)" = FF0000 ] && break; sleep 0.1; done
[ "$(pixel 103 143)" = FF0000 ] || fail "sharp scaling: the splash's red V is not at 103, 143 of a 1000 x 750 window"
key space
for _ in $(seq 50); do [ "$(pixel 0 375)" = FFFFFF ] && break; sleep 0.1; done
[ "$(pixel 0 375)" = FFFFFF ] || fail "sharp scaling: the start menu's frame is not at the window's left edge"
key alt+Next alt+Next alt+Home
[ "$(pixel 0 375)" = 000000 ] || { sleep 0.3; [ "$(pixel 0 375)" = 000000 ]; } || fail "Alt+Home did not switch to whole-number scaling"
key F11; sleep 0.5
kill -TERM "$game_pid"; wait "$game_pid"; game_pid=""
settings=$(cat "$XDG_CONFIG_HOME/vexel/settings")
for line in "fullscreen = yes" "window = 1000 x 750" "scaling = whole" "volume = 10"; do
  grep -qx "$line" <<< "$settings" || fail "the settings kept at the end lack \"$line\": $settings"
done
start_game
for _ in $(seq 30); do [ "$(geometry)" = 1280x1024+0+0 ] && break; sleep 0.1; done
[ "$(geometry)" = 1280x1024+0+0 ] || fail "the window did not open full screen as its settings keep: $(geometry)"
kill -TERM "$game_pid"; wait "$game_pid"; game_pid=""
rm -r "$XDG_CONFIG_HOME/vexel"

# Without a sound card: one line of its own on standard error, none of the sound library's.
game_audio=alsa ALSA_CARD=no-such-card start_game
wait_for 66 92 FF0000 "the splash without sound"
if [ "$(wc -l < "$work/game/err.txt")" -ne 1 ] || ! grep -q '^vexel: no sound device (.*): playing without sound$' "$work/game/err.txt"; then
  fail "without a sound card it said: $(cat "$work/game/err.txt")"
fi
kill -TERM "$game_pid"
wait "$game_pid"
game_pid=""
echo "window smoke test passed"
