# Shared by the window scripts: a virtual display, the game started in a folder of its
# own, pixels of its window, keys typed into it. Source it; it expects $binary, $staged.
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display number itself and tells it, so runs side by side never meet.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "Xvfb did not answer"
}

start_game() {  # in a fresh copy of the shipped files
  rm -rf "$work/game" && mkdir "$work/game" && cp "$staged/EGAVGA.BGI" "$staged/vexel.pic" "$staged/vexel.his" "$work/game/"
  (cd "$work/game" && SDL_AUDIODRIVER=dummy exec "$binary" > out.txt 2> err.txt) &
  game_pid=$!
  wait_for_window || fail "no window titled Vexel appeared"
}

wait_for_window() {  # sets $window
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Vexel$' 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  return 1
}

pixel() {  # x y of the 640 x 480 picture, as RRGGBB
  import -window "$window" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: 2>/dev/null | cut -c1-6
}

wait_for() {  # x y colour what [tries]
  for _ in $(seq "${5:-200}"); do
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: pixel ($1, $2) is $(pixel "$1" "$2"), expected $3"
}

key() { xdotool key --window "$window" "$@"; sleep 0.15; }
