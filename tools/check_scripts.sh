#!/usr/bin/env bash
# Every shell script of the project, shellcheck-clean (the rules in .shellcheckrc).
#   check_scripts.sh SOURCE_DIR
set -eu
cd "$1"
mapfile -t scripts < <(find . -name '*.sh' -not -path './build*' -not -path '*/node_modules/*' | sort)
shellcheck -x .ci/run "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts and .ci/run clean"
