#!/bin/sh
# Checks C++ sources against .clang-format without changing them: lists each
# file clang-format would change and fails when there is any.
#
#   scripts/check-format.sh              every tracked .cpp and .h
#   scripts/check-format.sh FILE...      only these
#   scripts/check-format.sh --fix ...    rewrite them in place instead
#
# Third-party code and generated files are not ours to format: only files git
# tracks are looked at, and tests/fuzz/regressions holds inputs, not code.
set -eu
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || { echo "check-format: $format not found (apt-get install clang-format)"; exit 2; }

fix=
if [ "${1:-}" = "--fix" ]; then fix=yes; shift; fi
if [ $# -eq 0 ]; then
  set -- $(git ls-files '*.cpp' '*.h' | grep -v '^tests/fuzz/regressions/')
fi

if [ -n "$fix" ]; then
  "$format" -i "$@"
  exit 0
fi
unformatted=0
for file in "$@"; do
  if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "$file"
    unformatted=$((unformatted + 1))
  fi
done
echo "check-format: $unformatted of $# file(s) not as .clang-format has them"
[ "$unformatted" -eq 0 ]
