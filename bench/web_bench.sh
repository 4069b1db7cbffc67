#!/usr/bin/env bash
# The web build served on localhost and measured in Debian's headless Chromium; with the
# desktop program VEXEL_DESKTOP (a build's vexel, its run folder beside it), a replay in
# the window too, in a virtual display of its own.
#   [VEXEL_DESKTOP=PROGRAM] web_bench.sh SITE_DIR [SECONDS]   (the web build's site, build-web/site)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/web/serve_site.sh
. "$here/../tests/web/serve_site.sh"
serve_site "$1"
display_pid=""
if [ -x "${VEXEL_DESKTOP:-}" ] && [ -d "$(dirname "$VEXEL_DESKTOP")/run" ] && command -v Xvfb >/dev/null; then
  display_log=$(mktemp)
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp > "$display_log" 2>&1 &
  display_pid=$!
  read -r -t 10 -u "$display_fd" number || { echo "FAIL: no virtual display"; cat "$display_log"; exit 1; }
  export DISPLAY=":$number"
  trap 'kill "$site_server" "$display_pid" 2>/dev/null; rm -f "$site_log" "$display_log"' EXIT
fi
node "$here/web_bench.mjs" "$site_url" "${2:-10}"
