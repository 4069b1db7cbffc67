#!/usr/bin/env bash
# The window with a world scores service named in its settings (`scores = URL`), against
# the real service on a SQLite file of the test's own: a game played to its end with a
# name is sent and found in the world table, ranked (the run took a ticket at its start).
# Then the service is stopped in the middle of a run: the game goes on, the exit says the
# run was not sent and where it is kept, and the next start, with the service back, sends
# it and it is found in the table.
#   window_scores.sh VEXEL_BINARY RUN_DIR SCORES_SERVICE
set -u
binary=$1 staged=$2 service=$3
for tool in Xvfb xdotool import convert xdpyinfo curl; do command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }; done
[ -x "$service" ] || { echo "needs the scores service ($service)"; exit 77; }
service=$(realpath "$service")
# shellcheck source=../reliability/window_common.sh
. "$(dirname "$0")/../reliability/window_common.sh"
service_pid=""
stop_service() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  service_pid=""
}
trap 'stop_service; cleanup' EXIT

start_service() {  # on port $1 (0: any free one); sets $port
  : > "$work/service.out"
  "$service" --listen "127.0.0.1:$1" --database "$work/scores.db" --picture "$staged/vexel.pic" --workers 1 \
    > "$work/service.out" 2>&1 &
  service_pid=$!
  for _ in $(seq 100); do grep -q "serving http" "$work/service.out" && break; sleep 0.1; done
  port=$(sed -n 's|.*serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/service.out")
  [ -n "$port" ] || fail "the scores service did not start: $(cat "$work/service.out")"
}
table() { curl -s "http://127.0.0.1:$port/api/scores"; }

to_play() { wait_for 66 92 FF0000 "splash"; key space; wait_for 300 250 00AA00 "start menu"; key Return; sleep 0.5; key space; sleep 1.5; }
# Soft drops until the well is full and the message box stands in it (as window_close.sh).
to_game_over() {
  for _ in $(seq 600); do
    key Down
    [ "$(pixel 360 210)" = "5555FF" ] && [ "$(pixel 351 210)" = "FFFFFF" ] && return 0
  done
  fail "the game did not end"
}
to_table() {  # the name typed
  to_game_over; key x; wait_for 102 250 FFFFFF "name entry"
  key "$@" Return; wait_for 10 10 00AAAA "high-score table"
}
# The name entry may hold keys typed before it (the well's soft drops): the name typed
# ends the name.
said() {  # what the game said on standard error matches $1 (in any case) within 30 s
  for _ in $(seq 300); do grep -qi "$1" "$work/game/err.txt" && return 0; sleep 0.1; done
  fail "the game did not say \"$1\": $(cat "$work/game/err.txt")"
}

start_display
start_service 0
mkdir -p "$XDG_CONFIG_HOME/vexel"
echo "scores = http://127.0.0.1:$port" > "$XDG_CONFIG_HOME/vexel/settings"
unsent="$XDG_CONFIG_HOME/vexel/unsent"

# A game with a name typed: sent as the table shows, found there, ranked.
start_game
to_play
to_table a n n
said "^vexel: world table: [^,]*ann, [0-9]* points: place 1, ranked$"
table | grep -qi '"name": *"[^"]*ann"[^}]*"ranked": *true' || fail "the table lacks ann's ranked game: $(table)"
kill -TERM "$game_pid"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "the first run: exit code $code: $(cat "$work/game/err.txt")"
grep -q "not sent" "$work/game/err.txt" && fail "the first run said: $(cat "$work/game/err.txt")"

# The service gone in the middle of a run: the game goes on to its table and the next
# game; the exit says the one line and the run waits in the unsent folder.
start_game
to_play
stop_service
to_table b e a
key Return
for _ in $(seq 50); do [ "$(pixel 10 10)" != 00AAAA ] && break; sleep 0.1; done
[ "$(pixel 10 10)" != 00AAAA ] || fail "the table stayed after Return"
# Pictures keep coming: the next game's piece falls.
sleep 1
import -window "$window" "$work/a.png"; sleep 1.5; import -window "$window" "$work/b.png"
[ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)" != 0 ] || fail "the window stood still in the next game"
kill -TERM "$game_pid"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "the run without a service: exit code $code: $(cat "$work/game/err.txt")"
kept=("$unsent"/*.rpl)
[ -s "${kept[0]}" ] || fail "no run kept in $unsent: $(cat "$work/game/err.txt")"
grep -qx "vexel: run not sent to http://127.0.0.1:$port (.*); kept in ${kept[0]}, sent at the next start" "$work/game/err.txt" ||
  fail "the exit said: $(cat "$work/game/err.txt")"
echo "with the service gone the game went on and the run was kept"

# The next start, with the service back, sends it: bea is in the table, the folder empty.
start_service "$port"
start_game
said "^vexel: world table: [^,]*bea, [0-9]* points: place [0-9]*, ranked$"
table | grep -qi '"name": *"[^"]*bea"' || fail "the table lacks bea's game: $(table)"
for _ in $(seq 50); do [ -e "${kept[0]}" ] || break; sleep 0.1; done
[ -e "${kept[0]}" ] && fail "the run sent is still in $unsent"
kill -TERM "$game_pid"; wait "$game_pid"; game_pid=""

# A run of the table watched from its address: fetched, played back, ended by itself.
run=$(table | grep -o '"run": *"[0-9a-f]\{64\}"' | head -1 | grep -o '[0-9a-f]\{64\}')
[ -n "$run" ] || fail "no run in the table: $(table)"
game_args="--replay http://127.0.0.1:$port/api/runs/$run --speed 16" start_game
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the replay of the table's run did not end by itself within 30 s"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "the replay of the table's run: exit code $code: $(cat "$work/game/err.txt") $(cat "$work/game/out.txt")"
echo "window scores test passed"
