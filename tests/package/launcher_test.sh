#!/usr/bin/env bash
# The launcher in a prefix of its own, with a stand-in for the program that says where
# it was started and with what: the shipped files copied in whole, never through a link
# put at a name of the launcher's, a copy that fails stopping it with one line, and a
# relative XDG_DATA_HOME not used.
#   launcher_test.sh LAUNCHER SHIPPED_DIR
set -u
launcher=$1 shipped=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
mkdir -p "$prefix/games" "$prefix/share/games/vexel" "$prefix/lib/games/vexel"
cp "$launcher" "$prefix/games/vexel"
cp "$shipped/EGAVGA.BGI" "$shipped/vexel.pic" "$shipped/vexel.his" "$prefix/share/games/vexel/"
cat > "$prefix/lib/games/vexel/vexel" <<'PROGRAM'
#!/bin/sh
echo "started in $PWD with $*"
PROGRAM
chmod +x "$prefix/lib/games/vexel/vexel" "$prefix/games/vexel"

launch() {  # XDG_DATA_HOME, arguments...: the launcher's output, exit code in $code
  local data=$1
  shift
  output=$(cd "$work" && HOME="$work/home" XDG_DATA_HOME="$data" "$prefix/games/vexel" "$@" 2>&1)
  code=$?
}

game="$work/data/vexel"
launch "$work/data" --check run.rpl
[ "$code" -eq 0 ] || fail "a first start: exit code $code: $output"
[ "$output" = "started in $game with --check $work/run.rpl" ] || fail "a first start said: $output"
for file in EGAVGA.BGI vexel.pic vexel.his; do
  cmp -s "$game/$file" "$shipped/$file" || fail "$file was not copied in"
done

# Links at the names a copy through a fixed name would take lead nowhere.
echo "the player's own file" > "$work/victim"
rm "$game/vexel.pic" "$game/EGAVGA.BGI"
ln -s "$work/victim" "$game/vexel.pic.new"
ln -s "$work/no-such-file" "$game/EGAVGA.BGI.new"
launch "$work/data"
[ "$code" -eq 0 ] || fail "with links at fixed names: exit code $code: $output"
[ "$(cat "$work/victim")" = "the player's own file" ] || fail "a file outside the game folder was written through a link"
cmp -s "$game/vexel.pic" "$shipped/vexel.pic" || fail "vexel.pic was not copied in beside the links"
leftover=$(find "$game" -name '*.??????' -type f)
[ -z "$leftover" ] || fail "temporaries were left: $leftover"

# A copy that cannot be made stops the launcher, which says so in one line.
rm "$game/vexel.pic"
mkdir "$game/vexel.pic"
launch "$work/data"
[ "$code" -ne 0 ] || fail "a failed copy still started the game: $output"
if [ "$(printf '%s\n' "$output" | wc -l)" -ne 1 ] || [ "${output#vexel: cannot copy vexel.pic}" = "$output" ]; then
  fail "a failed copy said: $output"
fi
rmdir "$game/vexel.pic"

# A relative XDG_DATA_HOME is not used: the game folder is ~/.local/share/vexel.
launch "relative/data"
[ "$output" = "started in $work/home/.local/share/vexel with " ] || fail "with a relative XDG_DATA_HOME: $output"
[ ! -e "$work/relative" ] || fail "a relative XDG_DATA_HOME was used from the current folder"
echo "launcher test passed"
