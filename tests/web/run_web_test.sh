#!/usr/bin/env bash
# Serves the web build on a free port of localhost and runs the browser test against it:
# the page, the program and its data must also stay below 1 MB together.
#   run_web_test.sh BUILD_WEB_DIR
set -euo pipefail
site=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
size=$(cat "$site"/index.html "$site"/page.js "$site"/vexel.js "$site"/vexel.wasm "$site"/vexel.data | wc -c)
echo "the page, the program and its data: $size bytes (goal below 1048576)"
[ "$size" -lt 1048576 ] || { echo "FAIL: the web build is $size bytes"; exit 1; }
log=$(mktemp)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" > "$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "FAIL: the page could not be served"; cat "$log"; exit 1; }
cd "$here" && node web_test.mjs "http://127.0.0.1:$port/"
