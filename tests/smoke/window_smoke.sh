#!/usr/bin/env bash
# Starts the real program in a virtual X display, checks that the window shows what the
# game drew (the start-up text, the splash, the start menu), types a key into it, and
# closes it; the program must end with exit code 0. Without a display it must say why
# in one line and end with exit code 1.
#   window_smoke.sh VEXEL_BINARY RUN_DIR
set -u
binary=$1
staged=$2
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "smoke test needs $tool"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$staged/EGAVGA.BGI" "$staged/vexel.pic" "$staged/vexel.his" "$work/"
cd "$work" || exit 1

fail() { echo "FAIL: $*"; exit 1; }

# Without any display: one line on standard error, exit code 1.
DISPLAY= SDL_VIDEODRIVER=x11 "$binary" > out.txt 2> err.txt
code=$?
[ "$code" -eq 1 ] || fail "without a display the exit code was $code"
[ "$(wc -l < err.txt)" -eq 1 ] || fail "without a display it said: $(cat err.txt)"
grep -q "vexel: cannot open a window" err.txt || fail "unexpected message: $(cat err.txt)"

# Xvfb picks a free display number itself and tells it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> display.txt > xvfb.log 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.05; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 display.txt)"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

SDL_AUDIODRIVER=dummy "$binary" > game.out 2> game.err &
game_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Vexel$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled Vexel appeared"

# The colour of one pixel of the picture in the window, as #RRGGBB.
pixel() {
  import -window "$window" shot.png 2>/dev/null || return 1
  local width
  width=$(identify -format '%w' shot.png)
  local scale=$((width / 640))
  [ "$scale" -ge 1 ] || scale=1
  convert shot.png -format "%[hex:p{$(($1 * scale + scale / 2)),$(($2 * scale + scale / 2))}]" info: 2>/dev/null | cut -c1-6
}

wait_for() {  # x y colour what
  for _ in $(seq 150); do
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: pixel ($1, $2) is $(pixel "$1" "$2"), expected $3"
}

# The start-up text: "Vexel startup program" in light grey on black.
shown=""
for _ in $(seq 50); do
  import -window "$window" shot.png 2>/dev/null &&
    [ "$(convert shot.png -format '%[fx:maxima.r]' info: 2>/dev/null)" != "0" ] && { shown=yes; break; }
  sleep 0.1
done
[ -n "$shown" ] || fail "the text screen stayed blank"
# The splash: the red V of the logo, after the four-second count-down.
wait_for 66 92 FF0000 "the splash"
xdotool key --window "$window" space
# The start menu: the green box.
wait_for 300 250 00AA00 "the start menu"

kill -TERM "$game_pid"
wait "$game_pid"
code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "closing the window gave exit code $code"
echo "window smoke test passed"
