#!/usr/bin/env bash
# The web build served on localhost and measured in Debian's headless Chromium.
#   web_bench.sh SITE_DIR [SECONDS]   (the web build's site, build-web/site)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/web/serve_site.sh
. "$here/../tests/web/serve_site.sh"
serve_site "$1"
node "$here/web_bench.mjs" "$site_url" "${2:-10}"
