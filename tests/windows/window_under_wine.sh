#!/usr/bin/env bash
# The Windows game as players get it, under Wine in a virtual X display: the zip unpacked
# into a folder whose name is not ASCII, vexel.exe started from another such folder with a
# recording asked for by a relative name. It must copy the shipped files into the
# player's game folder (%APPDATA%\Vexel); show the count-down's text, the splash and the
# start menu; keep a picture with F12; play a game to its end, take a name and show the
# table; write the table byte for byte as the Linux program writes it; end with exit code
# 0 when its window is closed. The recording, made on Windows, must check identical on
# Linux and play back in the window. Started again, the game opens as its settings keep
# it and goes to full screen and back. Started from no console with a shipped file
# missing, it says why in a message box. A replay recorded on Linux must check identical
# in vexel.exe started from a console, which prints the verdict there.
#   window_under_wine.sh ZIP LINUX_VEXEL LINUX_RUN_DIR X11_HELPER LINUX_REPLAY
# The environment names the Wine prefix (WINEPREFIX); VEXEL_KEEP_REPLAY=FILE keeps the
# recording made on Windows.
set -u
zip=$1 linux=$2 staged=$3 helper=$4 linux_replay=$5
# The test empties the prefix's game folder: never a player's own prefix by default.
[ -n "${WINEPREFIX:-}" ] || { echo "WINEPREFIX must name the test's own Wine prefix"; exit 2; }
for tool in Xvfb xdotool import convert xdpyinfo wine winepath script; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done
binary=unused
# shellcheck source=../reliability/window_common.sh
. "$(dirname "$0")/../reliability/window_common.sh"
zip=$(realpath "$zip") linux=$(realpath "$linux") helper=$(realpath "$helper") linux_replay=$(realpath "$linux_replay")
trap 'cleanup; wineserver -k 2>/dev/null' EXIT

# Wine's first program of a session starts its desktop on the display there is then.
start_display
# The player's game folder, as this Wine prefix names %APPDATA%, from the start.
app_data=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
game_folder="$(winepath -u "$app_data" 2>/dev/null)/Vexel"
if [ -z "$app_data" ] || [ "$game_folder" = /Vexel ]; then fail "Wine names no %APPDATA%: \"$app_data\""; fi
rm -rf "$game_folder"

unpacked="$work/Spiele für später"
mkdir -p "$unpacked" "$work/Läufe"
(cd "$unpacked" && cmake -E tar xf "$zip") || fail "the zip cannot be unpacked"
program="$unpacked/Vexel/vexel.exe"
for file in vexel.exe EGAVGA.BGI vexel.pic vexel.his README.txt LICENSE.txt; do
  [ -s "$unpacked/Vexel/$file" ] || fail "the zip has no Vexel/$file"
done

# Keys reach Wine's window as a keyboard's do, through XTEST to the focused window.
press() { xdotool windowfocus "$window" 2>/dev/null; xdotool key --delay 40 "$@"; sleep 0.15; }
pixels() {  # x y ...: the colours of the window's pixels, from one look at it
  local spec="" x y
  import -window "$window" "$work/shot.png" 2>/dev/null || return 1
  while [ $# -ge 2 ]; do x=$1 y=$2; shift 2; spec+="%[hex:p{$x,$y}] "; done
  convert "$work/shot.png" -format "$spec" info: 2>/dev/null | awk '{ for (i = 1; i <= NF; i++) $i = substr($i, 1, 6); print }'
}

(cd "$work/Läufe" && SDL_AUDIODRIVER=dummy exec wine "$program" --record run.rpl > "$work/game.out" 2>&1) &
game_pid=$!
wait_for_window || fail "no window titled Vexel appeared within 30 s: $(cat "$work/game.out")"
for file in EGAVGA.BGI vexel.pic vexel.his; do
  cmp -s "$unpacked/Vexel/$file" "$game_folder/$file" || fail "$file was not copied into the game folder $game_folder"
done

# The count-down's text, then the splash and the start menu.
wait_for_start_up_text
wait_for 66 92 FF0000 "the splash"
press space
wait_for 300 250 00AA00 "the start menu"
# F12 keeps the picture in Vexel of the player's Pictures folder and says where.
press F12
kept=""
for _ in $(seq 50); do
  kept=$(sed -n 's/^vexel: the picture is kept in \(.*\.png\)\r*$/\1/p' "$work/game.out")
  [ -n "$kept" ] && break
  sleep 0.1
done
[ -n "$kept" ] || fail "F12 said: $(cat "$work/game.out")"
case "$kept" in *'\Pictures\Vexel\vexel-'*) ;; *) fail "F12 kept the picture elsewhere: $kept" ;; esac
picture=$(winepath -u "$kept" 2>/dev/null)
[ "$(convert "$picture" -format '%wx%h %[hex:p{300,250}]' info: 2>&1)" = "640x480 00AA00" ] ||
  fail "F12's picture $picture is not the start menu: $(identify "$picture" 2>&1)"
# Wine's Pictures folder may be the home folder itself: the test's picture goes again.
rm -f "$picture"; rmdir "$(dirname "$picture")" 2>/dev/null
press Return; sleep 0.4; press space; sleep 1

# Soft drops until the well is full: the message box (its white frame's left edge beside
# its blue) or already the name entry (its white frame).
over=""
deadline=$(($(date +%s) + 120))
while [ -z "$over" ] && [ "$(date +%s)" -lt "$deadline" ]; do
  press Down Down Down Down Down Down Down Down
  read -r box blue entry < <(pixels 351 210 360 210 102 250)
  if [ "$box $blue" = "FFFFFF 5555FF" ] || [ "$entry" = FFFFFF ]; then over=yes; fi
done
[ -n "$over" ] || fail "the game did not end within 120 s"
sleep 1.5
read -r box blue < <(pixels 351 210 360 210)
# Backspace answers the box, and is nothing to an empty name if the box was gone already.
[ "$box $blue" = "FFFFFF 5555FF" ] && press BackSpace
wait_for 102 250 FFFFFF "the name entry"
# Downs that came after the box typed "P"s (Down's second code) into the name: erased first.
erase=()
for _ in $(seq 20); do erase+=(BackSpace); done
press "${erase[@]}"
press W i n e Return
wait_for 10 10 00AAAA "the high-score table"
sleep 2
"$helper" close "$window"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "closing the window did not end the program within 10 s"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "closing the window ended the program with exit code $code: $(cat "$work/game.out")"

# The recording made on Windows checks identical on Linux, in a folder of the shipped files.
[ -s "$work/Läufe/run.rpl" ] || fail "no recording in the folder the program was started from"
mkdir "$work/linux" && cp "$staged/vexel.pic" "$work/linux/"
said=$(cd "$work/linux" && "$linux" --check "$work/Läufe/run.rpl"); code=$?
echo "the Windows recording checked on Linux: $said"
if [ "$code" -ne 0 ] || ! grep -q "^identical: 1 game," <<< "$said"; then fail "the Linux check said ($code): $said"; fi
[ -n "${VEXEL_KEEP_REPLAY:-}" ] && cp "$work/Läufe/run.rpl" "$VEXEL_KEEP_REPLAY"
# And it plays back in the window at eight times the speed, ending by itself.
(cd "$work/Läufe" && SDL_AUDIODRIVER=dummy exec wine "$program" --replay run.rpl --speed 8 > "$work/game.out" 2>&1) &
game_pid=$!
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the replay in the window did not end by itself within 30 s"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "the replay in the window ended with exit code $code: $(cat "$work/game.out")"

# The table on the disk is the shipped one with the new score on top, in the game's own
# bytes (CR LF line ends), which the Linux check found the Linux program writing too.
score=$(sed -n 's/^game 1: score \([0-9]*\),.*/\1/p' <<< "$said")
[ "$(tr -d '\r' < "$unpacked/Vexel/vexel.his" | sort -u)" = "0 " ] || fail "the shipped table is not all empty"
[ "${score:-0}" -gt 0 ] || fail "the game scored nothing, so it made no entry: $said"
{ printf '%s Wine\r\n' "$score"; head -n 8 "$unpacked/Vexel/vexel.his"; } > "$work/expected.his"
cmp "$work/expected.his" "$game_folder/vexel.his" ||
  fail "the table written on Windows: $(od -c "$game_folder/vexel.his" | head -5)"
# That run changed none of the window's settings, so it wrote none.
[ ! -e "$game_folder/settings" ] || fail "a run that changed no setting wrote them: $(cat "$game_folder/settings")"

# The window's settings from the game folder: a window of 900 x 675 with sharp scaling
# shows the picture filling it (the splash's red V where it falls at that size); F11
# fills the screen and gives the window back; Alt+Page Down makes the sound softer, and
# only that line is added to the player's file, in its CR LF.
printf '# mine\r\nwindow = 900 x 675\r\nscaling = sharp\r\n' > "$game_folder/settings"
(cd "$work/Läufe" && SDL_AUDIODRIVER=dummy exec wine "$program" > "$work/game.out" 2>&1) &
game_pid=$!
wait_for_window || fail "no window appeared at the second start: $(cat "$work/game.out")"
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {print w "x" $2 "+" x "+" y}'; }
before=$(geometry)
[ "${before%%+*}" = 900x675 ] || fail "the window did not open at the size its settings keep: $before"
wait_for 93 129 FF0000 "sharp scaling: the splash's red V at 93, 129 of a 900 x 675 window"
press F11; sleep 0.5
[ "$(geometry)" = 1024x768+0+0 ] || fail "full screen: the window is $(geometry)"
press F11; sleep 0.5
[ "$(geometry)" = "$before" ] || fail "back from full screen the window is $(geometry), not $before"
press alt+Next; sleep 0.5
"$helper" close "$window"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "the second start ended with exit code $code: $(cat "$work/game.out")"
printf '# mine\r\nwindow = 900 x 675\r\nscaling = sharp\r\nvolume = 90\r\n' | cmp - "$game_folder/settings" ||
  fail "the settings file is not the player's with the volume added: $(od -c "$game_folder/settings" | head -5)"

# Started from no console at all (as from Explorer) with a shipped file missing beside
# vexel.exe: the error is shown in a message box, and the program ends once it is answered.
broken="$work/Ohne Datei"
cp -r "$unpacked/Vexel" "$broken" && rm "$broken/EGAVGA.BGI"
(cd "$work" && exec wine cmd /c start /wait "" "$(winepath -w "$broken/vexel.exe")" < /dev/null > "$work/start.out" 2>&1) &
game_pid=$!
wait_for_window || fail "no message box came up for a missing shipped file: $(cat "$work/start.out")"
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {print w "x" $2}')
[ "$size" != 640x480 ] || fail "the game's window opened without its shipped files"
# The box takes keys once it has drawn itself, a moment after its window shows.
for _ in 1 2 3; do
  sleep 1
  press Return
  for _ in $(seq 30); do kill -0 "$game_pid" 2>/dev/null || break 2; sleep 0.1; done
done
kill -0 "$game_pid" 2>/dev/null && fail "the program did not end when its message box was answered"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 1 ] || fail "a missing shipped file ended the program with exit code $code"
echo "a missing shipped file, started from no console: a message box of $size, then exit code $code"

# From a console (a terminal for Wine's own): the verdict of a replay recorded on Linux is
# printed there, and the exit code reaches the console's command. The terminal draws its
# spaces as moves of the cursor, so spaces are compared left out.
cp "$linux_replay" "$work/Läufe/linux.rpl"
printf '@echo off\r\nstart /wait "" "%%~1" --check linux.rpl\r\necho code %%errorlevel%%\r\n' > "$work/Läufe/check.bat"
(cd "$work/Läufe" && timeout 60 script -qec "wine cmd /c check.bat \"$(winepath -w "$program")\"" /dev/null \
  < /dev/null > "$work/console.out" 2>&1)
console=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/[ \r]//g' "$work/console.out")
expected=$(cd "$work/linux" && "$linux" --check "$linux_replay" | tr -d ' ')
if ! grep -qF "$expected" <<< "$console" || ! grep -qx "code0" <<< "$console"; then
  fail "from a console the check of a Linux recording printed: $(cat -v "$work/console.out")"
fi
echo "the Linux recording checked from a console on Windows: $(head -c 200 <<< "$expected")"
echo "window under Wine test passed"
