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
# A relative XDG_DATA_HOME is not to be used, as the XDG rules say.
data_home=${XDG_DATA_HOME:-}
case "$data_home" in
  /*) ;;
  *) data_home="${HOME:?HOME is not set}/.local/share" ;;
esac
game_dir="$data_home/vexel"
previous=""
# Filled in at build time by tools/make_texts: the shipped files that follow the installed
# version and those copied in only once (cmake/ShippedFiles.cmake), and the options that
# take a file (app/options.h).
following="@SHIPPED_FOLLOWING@"
once="@SHIPPED_ONCE@"
file_options="@FILE_OPTIONS@"

# A shipped file copied in whole: through a temporary of its own, made exclusively in the
# game folder (never through a link someone put at a fixed name), renamed over the old
# file. A copy that fails stops the launcher with one line. The temporary bears the mark of
# the game's own writer (temporarySuffix in files/access/disk_files.h), so that the game
# sweeps what a killed launcher left, and nothing a player named.
copy_in() {  # file
  temporary=$(mktemp "$game_dir/$1.vexel-writing-XXXXXX" 2>/dev/null) || { echo "vexel: cannot write into $game_dir" >&2; exit 1; }
  if ! cat "$shipped/$1" > "$temporary" 2>/dev/null || ! chmod 644 "$temporary" || ! mv -fT "$temporary" "$game_dir/$1" 2>/dev/null; then
    rm -f "$temporary"
    echo "vexel: cannot copy $1 into $game_dir" >&2
    exit 1
  fi
}

mkdir -p "$game_dir" || { echo "vexel: cannot make the game folder $game_dir" >&2; exit 1; }
for file in $following; do
  cmp -s "$shipped/$file" "$game_dir/$file" 2>/dev/null || copy_in "$file"
done
# The high scores are the player's: copied only when there is nothing of that name.
for file in $once; do
  [ -e "$game_dir/$file" ] || [ -L "$game_dir/$file" ] || copy_in "$file"
done
# A replay named on the command line is found from where the player started the game.
for arg; do
  shift
  for option in $file_options; do
    case "$previous:$arg" in
      "$option":/* | "$option":http://* | "$option":https://*) ;;
      "$option":*) arg="$PWD/$arg" ;;
    esac
  done
  set -- "$@" "$arg"
  previous=$arg
done
cd "$game_dir"
exec "$program" "$@"
