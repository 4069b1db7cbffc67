# shellcheck shell=bash
# Sourced by the browser test and benchmark: serves a web build on a free port of
# localhost until the calling script ends, and sets `site_url` to its address.
#   serve_site SITE_DIR
serve_site() {
  local site log port=""
  site=$(cd "$1" && pwd)
  log=$(mktemp)
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" > "$log" 2>&1 &
  site_server=$!
  site_log=$log
  trap 'kill "$site_server" 2>/dev/null; rm -f "$site_log"' EXIT
  for _ in $(seq 50); do
    port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$log" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "FAIL: the page could not be served"; cat "$log"; exit 1; }
  # shellcheck disable=SC2034 # for the script that sources this
  site_url="http://127.0.0.1:$port/"
}
