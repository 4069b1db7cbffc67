# shellcheck shell=bash
# Shared by the window scripts: a virtual display, the game started in a folder of its
# own, pixels of its window, keys typed into it. Source it; it expects $binary, $staged.
# On a failure the game's output, the display's log and a screenshot of the whole display
# are kept in $VEXEL_WINDOW_LOGS (or the current folder) and printed.
work=$(mktemp -d)
# The game's window settings stay in the test's folder, apart from the player's own.
export XDG_CONFIG_HOME="$work/config"
# The game runs in a folder of its own, so the paths given on the command line are made whole.
[ -e "${binary:-}" ] && binary=$(realpath "$binary")
[ -e "${staged:-}" ] && staged=$(realpath "$staged")
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# What the game was doing, for a failure report: its state and where each thread waits.
game_state() {
  if [ -z "$game_pid" ] || [ ! -d "/proc/$game_pid" ]; then echo "the game is not running"; return; fi
  local task
  echo "the game (pid $game_pid) is running: $(awk '{print "state " $3}' "/proc/$game_pid/stat")"
  for task in /proc/"$game_pid"/task/*; do
    echo "  thread $(basename "$task") $(cat "$task/comm"): waits in $(cat "$task/wchan" 2>/dev/null)"
  done
}

keep_evidence() {
  local kept
  kept="${VEXEL_WINDOW_LOGS:-$PWD}/$(basename "$0" .sh)-$$"
  mkdir -p "$kept" || return
  [ -n "${DISPLAY:-}" ] && import -window root "$kept/display.png" 2>/dev/null
  [ -n "${DISPLAY:-}" ] && xwininfo -root -tree > "$kept/windows.txt" 2>&1
  cp "$work"/game/out.txt "$work"/game/err.txt "$work"/xvfb.log "$work"/*.out "$kept/" 2>/dev/null
  game_state > "$kept/game_state.txt"
  echo "kept in $kept:"
  for file in "$kept"/*.txt "$kept"/*.log "$kept"/*.out; do
    [ -s "$file" ] || continue
    echo "--- $(basename "$file")"
    tail -n 40 "$file"
  done
  [ -e "$kept/display.png" ] && echo "--- screenshot: $kept/display.png"
}

fail() {
  echo "FAIL: $*"
  keep_evidence
  exit 1
}

# Xvfb picks a free display number itself and tells it, so runs side by side never meet.
# An X server resets itself whenever its last client leaves, and refuses connections
# while it does: a game started just after the previous one (or a screenshot tool) had
# ended would sometimes find no display and never show a window. -noreset keeps it up.
start_display() {  # on a screen of $screen_size (1024x768x24)
  Xvfb -displayfd 3 -noreset -screen 0 "${screen_size:-1024x768x24}" -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(head -1 "$work/display")"
  export DISPLAY
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "Xvfb did not answer"
}

start_game() {  # in a fresh copy of the shipped files; $game_audio names SDL's sound driver
  rm -rf "$work/game" && mkdir "$work/game" && cp "$staged/EGAVGA.BGI" "$staged/vexel.pic" "$staged/vexel.his" "$work/game/"
  # shellcheck disable=SC2086 # $game_args holds the options, one word each
  (cd "$work/game" && SDL_AUDIODRIVER=${game_audio:-dummy} exec "$binary" ${game_args:-} > out.txt 2> err.txt) &
  game_pid=$!
  wait_for_window || fail "no window titled Vexel appeared within 30 s"
}

# Waits until the game's window exists, for up to 30 s (a loaded machine can take long to
# start a program); gives up at once when the game has ended. Sets $window.
wait_for_window() {
  local deadline=$(($(date +%s) + 30))
  window=""
  while [ "$(date +%s)" -lt "$deadline" ]; do
    window=$(xdotool search --name '^Vexel$' 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null && return 1
    sleep 0.1
  done
  return 1
}

pixel() {  # x y of the 640 x 480 picture, as RRGGBB
  import -window "$window" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: 2>/dev/null | cut -c1-6
}

# The start-up text ("Vexel startup program", light grey on black) during the count-down:
# the window is no longer all black within five seconds.
wait_for_start_up_text() {
  local _
  for _ in $(seq 50); do
    import -window "$window" "$work/shot.png" 2>/dev/null &&
      [ "$(convert "$work/shot.png" -format '%[fx:maxima.r]' info: 2>/dev/null)" != "0" ] && return 0
    sleep 0.1
  done
  fail "the text screen stayed blank"
}

wait_for() {  # x y colour what [seconds]: waits for the pixel to take that colour
  local deadline=$(($(date +%s) + ${5:-30}))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: pixel ($1, $2) is $(pixel "$1" "$2") after ${5:-30} s, expected $3"
}

key() { xdotool key --window "$window" "$@"; sleep 0.15; }
