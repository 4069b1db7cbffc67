#!/usr/bin/env bash
# The C++ lines a change touches are laid out as .clang-format says: the lines the last
# commit changed and those changed since in the working tree (in a fresh clone, the last
# commit's), and every line of a file not yet added to git. Lines no change touches keep
# their layout until one does. Fails with clang-format's diff of each such file;
# `git clang-format HEAD~1` lays out the lines changed since the last commit but one.
#   check_format.sh SOURCE_DIR [COMMIT]   COMMIT: the lines changed since it instead
set -euo pipefail
cd "$1"
if ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "format: no commit to compare with here: skipped"
  exit 77
fi
# The version of Debian's clang-format package: another version lays some lines out
# otherwise.
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "format: clang-format is missing (tools/install-deps.sh test installs it)" >&2
  exit 1
fi
since=${2:-}
if [ -z "$since" ]; then
  since=HEAD
  if git rev-parse --verify -q HEAD~1 >/dev/null; then since=HEAD~1; fi
fi

# Each changed file with the lines its change made, as clang-format's --lines take them; a
# moved file's lines count only where they changed (-M).
mapfile -t changes < <(git diff -U0 -M --no-color --diff-filter=AMR "$since" -- '*.cpp' '*.h' | awk '
  /^\+\+\+ b\// { if (file != "" && lines != "") print file lines; file = substr($0, 7); lines = ""; next }
  /^@@/ { split($3, added, ","); count = added[2] == "" ? 1 : added[2]; first = substr(added[1], 2)
          if (count > 0) lines = lines " --lines=" first ":" first + count - 1 }
  END { if (file != "" && lines != "") print file lines }')
while IFS= read -r file; do changes+=("$file"); done < <(git ls-files --others --exclude-standard -- '*.cpp' '*.h')

differs=0
for change in "${changes[@]}"; do
  read -r -a words <<<"$change"
  file=${words[0]}
  if ! "$format" --style=file "${words[@]:1}" "$file" | diff -u --label "$file" --label "$file (clang-format)" "$file" -; then
    differs=1
  fi
done
if [ "$differs" -ne 0 ]; then
  echo "format: the changed C++ lines above differ from .clang-format's layout (since $since)" >&2
  exit 1
fi
echo "format: the C++ lines changed since $since in ${#changes[@]} files are laid out as .clang-format says"
