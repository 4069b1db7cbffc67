#!/bin/sh
# Starts the installed game in the player's own game folder, where it keeps its high
# scores and saved games: $XDG_DATA_HOME/vexel, or ~/.local/share/vexel. The shipped
# files that are missing there are copied in; the picture file and the marker follow
# the installed version; the high scores and the saved games are never overwritten.
set -eu
here=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$here")
shipped="$prefix/share/games/vexel"
program="$prefix/lib/games/vexel/vexel"
data_home=${XDG_DATA_HOME:-${HOME:?HOME is not set}/.local/share}
game_dir="$data_home/vexel"
previous=""

mkdir -p "$game_dir"
for file in EGAVGA.BGI vexel.pic; do
  if ! cmp -s "$shipped/$file" "$game_dir/$file"; then
    cp "$shipped/$file" "$game_dir/$file.new" && mv -f "$game_dir/$file.new" "$game_dir/$file"
  fi
done
[ -e "$game_dir/vexel.his" ] || cp "$shipped/vexel.his" "$game_dir/vexel.his"
# A replay named on the command line is found from where the player started the game.
for arg; do
  shift
  case "$previous:$arg" in
    --record:/* | --replay:/* | --check:/*) ;;
    --record:* | --replay:* | --check:*) arg="$PWD/$arg" ;;
  esac
  set -- "$@" "$arg"
  previous=$arg
done
cd "$game_dir"
exec "$program" "$@"
