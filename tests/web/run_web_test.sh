#!/usr/bin/env bash
# Serves the web build on a free port of localhost and runs the browser test against it:
# the page, the program and its data must also stay below 1 MB together.
#   run_web_test.sh BUILD_WEB_DIR
set -euo pipefail
site=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
size=$(cat "$site"/index.html "$site"/facts.js "$site"/page.js "$site"/vexel.js "$site"/vexel.wasm "$site"/vexel.data | wc -c)
echo "the page, the program and its data: $size bytes (goal below 1048576)"
[ "$size" -lt 1048576 ] || { echo "FAIL: the web build is $size bytes"; exit 1; }
# shellcheck source=serve_site.sh
. "$here/serve_site.sh"
serve_site "$site"
cd "$here" && node web_test.mjs "$site_url"
