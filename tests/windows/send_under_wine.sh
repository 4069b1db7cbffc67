#!/usr/bin/env bash
# vexel.exe --send under Wine, through Windows' own HTTP client (WinHTTP), to a stand-in
# for the scores service on this machine, started from a console as a player would: a run
# kept says its place (exit code 0), a run refused says the service's verdict (1), a port
# nothing listens on says the service was not reached (2). With the real service given
# (and the picture file it checks runs with), the run is sent to it too: checked, kept
# and placed in its world table.
#   send_under_wine.sh ZIP SCORES_STUB REPLAY [SCORES_SERVICE PICTURE]
# The environment names the Wine prefix (WINEPREFIX).
set -u
zip=$(realpath "$1") stub=$(realpath "$2") replay=$3 service=${4:-} picture=${5:-}
[ -n "${WINEPREFIX:-}" ] || { echo "WINEPREFIX must name the test's own Wine prefix"; exit 2; }
for tool in wine winepath script; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done
work=$(mktemp -d)
stub_pid=""
service_pid=""
cleanup() {
  [ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cmake -E tar xf "$zip") || fail "the zip cannot be unpacked"
program=$(winepath -w "$work/Vexel/vexel.exe")
cp "$replay" "$work/run.rpl"

# The stand-in serves until its standard input ends: a FIFO held open by this script.
mkfifo "$work/stub.in"
"$stub" < "$work/stub.in" > "$work/stub.port" &
stub_pid=$!
exec 3> "$work/stub.in"
for _ in $(seq 50); do [ -s "$work/stub.port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/stub.port")
[ -n "$port" ] || fail "the stand-in service did not start"
# A port nothing listens on: 1, reserved and unused.
closed=1

sent() {  # URL: what vexel.exe said, with its exit code last
  printf '@echo off\r\nstart /wait "" "%%~1" --send run.rpl --to %s\r\necho code %%errorlevel%%\r\n' "$1" > "$work/send.bat"
  (cd "$work" && timeout 60 script -qec "wine cmd /c send.bat \"$program\"" /dev/null < /dev/null 2>&1) |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\r//g'
}
size=$(stat -c %s "$replay")
# Wine's console wraps long lines and drops the spaces of what is written to standard
# error: the words are compared without their spaces and line ends.
check() {  # URL CODE WORDS
  said=$(sent "$1")
  echo "--send to $1: $said"
  bare=$(tr -d ' \n' <<< "$said")
  grep -q "code$2\$" <<< "$bare" || fail "the exit code was not $2"
  grep -qF "$(tr -d ' ' <<< "$3")" <<< "$bare" || fail "it did not say: $3"
}
check "http://127.0.0.1:$port/kept" 0 "game 1: Ann, $size points, 4 lines, level 1: place 2"
check "http://127.0.0.1:$port/refused" 1 "refused: cannot replay: the file is cut short"
check "http://127.0.0.1:$closed" 2 "not sent: the service was not reached"
if [ -n "$service" ]; then
  "$service" --listen 127.0.0.1:0 --database "$work/scores.db" --picture "$picture" --workers 1 > "$work/service.out" 2>&1 &
  service_pid=$!
  for _ in $(seq 100); do grep -q "serving http" "$work/service.out" && break; sleep 0.1; done
  real=$(sed -n 's|.*serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/service.out")
  [ -n "$real" ] || fail "the scores service did not start: $(cat "$work/service.out")"
  check "http://127.0.0.1:$real" 0 "sent: checked and kept"
  grep -qF "Fixture,253points,0lines,level1:place1intheworldtable" <<< "$bare" || fail "the real service placed no game of the run"
fi
echo "vexel.exe sent a run through WinHTTP and said each answer"
