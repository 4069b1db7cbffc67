#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, starting from its corpus in
# tests/fuzz/corpus/. New inputs go to a scratch corpus, never into the repository.
# A crash leaves its input in the scratch folder and fails the run.
#   run_fuzzers.sh TARGET_FOLDER SECONDS
set -euo pipefail
targets=$(cd "$1" && pwd)
seconds=$2
corpus=$(cd "$(dirname "$0")/corpus" && pwd)
scratch=$(mktemp -d)
status=0
for target in saved_game high_scores picture_text splash files replay settings; do
  mkdir -p "$scratch/$target"
  echo "== ${target}_fuzz for ${seconds}s"
  if ! (cd "$scratch" && "$targets/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
          -artifact_prefix="$scratch/$target-" "$scratch/$target" "$corpus/$target" 2> "$scratch/$target.log"); then
    status=1
    echo "FINDING in ${target}_fuzz; the input is in $scratch"
    tail -30 "$scratch/$target.log"
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$scratch/$target.log" | sed 's/^/   /'
done
[ "$status" -eq 0 ] && rm -rf "$scratch"
exit "$status"
