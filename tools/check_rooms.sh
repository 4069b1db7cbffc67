#!/usr/bin/env bash
# The rooms' rules that their includes and calls show: the game's rooms never see SDL, the
# window, the page or replays; the replay room never sees the game it replays (it is
# handed the program and its figures); the platform never reaches up into the game, the
# replays or the front door; the classic machine knows no backend; and the environment is
# read only at the front door (app/) and where the player's folders are named from it.
#   check_rooms.sh SOURCE_DIR
set -euo pipefail
cd "$1"
status=0
# rule: the folders it covers; the includes they may not have (an extended regex); why
rules=(
  "engine screen menus files;<SDL|\"(platform/(sdl|web|headless|net)|replay|app)/;the game's rooms see neither the machine's libraries, the replays nor the front door"
  "replay;\"(engine|screen|menus|app|platform/(sdl|web))/;the replay room is handed the program it replays"
  "platform;\"(engine|screen|menus|replay|app)/;the platform serves the game and never reaches up into it"
  "platform/crt;\"(platform/backend|replay)/;the classic machine knows no backend and no replays"
)
for rule in "${rules[@]}"; do
  IFS=';' read -r folders forbidden why <<<"$rule"
  # shellcheck disable=SC2086 # the folders are words
  found=$(grep -rnE "#include[[:space:]]*($forbidden)" --include='*.cpp' --include='*.h' $folders) || [ $? -eq 1 ]
  if [ -n "$found" ]; then
    echo "rooms: $why:"
    echo "$found"
    status=1
  fi
done
found=$(grep -rnE '\b(getenv|_wgetenv|SDL_getenv)\(' --include='*.cpp' --include='*.h' \
           engine screen menus files replay platform | grep -v '^platform/system/player_folders_') || true
if [ -n "$found" ]; then
  echo "rooms: the environment is read at the front door (app/) and handed down:"
  echo "$found"
  status=1
fi
[ "$status" -ne 0 ] || echo "rooms: every rule holds"
exit "$status"
