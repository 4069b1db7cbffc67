#!/usr/bin/env bash
# Serves the web build on a free port of localhost and runs the browser tests against it:
# the game with a keyboard (web_test.mjs), replays (replay_test.mjs: with the desktop
# program VEXEL_DESKTOP, when it is built, to check the page's replays too), touch
# screens (touch_test.mjs), the page offline (offline_test.mjs, on a copy of the site
# of its own) and the world table (world_test.mjs, with the scores service VEXEL_SCORES
# checking runs with the picture file VEXEL_PICTURE). All a player downloads must also
# stay below 1 MB together.
#   [VEXEL_DESKTOP=PROGRAM] [VEXEL_SCORES=SERVICE VEXEL_PICTURE=FILE] run_web_test.sh SITE_DIR
set -euo pipefail
site=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# All a player downloads: the page, the program and its data, and what keeps the page for
# playing offline (the service worker, the manifest and its icons): every file of the
# site but the compressed copies.
size=$(cd "$site" && find . -maxdepth 1 -type f ! -name '*.gz' ! -name '*.br' -exec cat {} + | wc -c)
echo "all a player downloads: $size bytes (goal below 1048576)"
[ "$size" -lt 1048576 ] || { echo "FAIL: the web build is $size bytes"; exit 1; }
# The world table's part of the page (tickets, sending, the queue, ?run=) costs at most
# 20 KB: the page before it was 772963 bytes.
[ "$size" -le $((772963 + 20480)) ] || { echo "FAIL: the page grew by $((size - 772963)) bytes (goal: 20480)"; exit 1; }
desktop=()
if [ -x "${VEXEL_DESKTOP:-}" ] && [ -e "$(dirname "$VEXEL_DESKTOP")/run/vexel.pic" ]; then
  desktop=("$VEXEL_DESKTOP")
else
  echo "note: no desktop program built; the page's own replays are checked in the page alone"
fi
# shellcheck source=serve_site.sh
. "$here/serve_site.sh"
serve_site "$site"
cd "$here"
status=0
for test in web_test.mjs replay_test.mjs touch_test.mjs; do
  echo "== $test"
  if [ "$test" = replay_test.mjs ]; then
    node "$test" "$site_url" "${desktop[@]}" || status=1
  else
    node "$test" "$site_url" || status=1
  fi
done
echo "== offline_test.mjs"
node offline_test.mjs "$site" || status=1
if [ -x "${VEXEL_SCORES:-}" ] && [ -e "${VEXEL_PICTURE:-}" ]; then
  echo "== world_test.mjs"
  node world_test.mjs "$site" "$VEXEL_SCORES" "$VEXEL_PICTURE" || status=1
else
  echo "note: no scores service built (VEXEL_SCORES, VEXEL_PICTURE); the world table's test is left out"
fi
exit "$status"
