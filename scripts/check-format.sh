#!/bin/sh
# Checks C++ sources against .clang-format without changing them: lists each
# file clang-format would change and fails when there is any (over the whole
# tree, the files of scripts/format-pending.txt wait their turn).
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

pending=scripts/format-pending.txt
listed() { grep -v '^#' "$pending" | grep -v '^$'; }

fix=
if [ "${1:-}" = "--fix" ]; then fix=yes; shift; fi
whole=
if [ $# -eq 0 ]; then
  whole=yes
  set -- $(git ls-files '*.cpp' '*.h' | grep -v '^tests/fuzz/regressions/')
fi

if [ -n "$fix" ]; then
  "$format" -i "$@"
  exit 0
fi

# One clang-format per few files, side by side: the whole tree in seconds.
unformatted=$(printf '%s\n' "$@" | xargs -P "$(nproc)" -n 8 sh -c \
  'for f; do "$0" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$format" | sort)
status=0
if [ -n "$whole" ]; then
  late=$(printf '%s\n' "$unformatted" | grep -v '^$' | grep -vxF -f "$pending" || true)
  early=$(listed | while read -r f; do
    if [ ! -f "$f" ] || ! printf '%s\n' "$unformatted" | grep -qxF "$f"; then echo "$f"; fi
  done)
  if [ -n "$late" ]; then
    echo "check-format: not as .clang-format has them (scripts/check-format.sh --fix FILE):"
    printf '  %s\n' $late
    status=1
  fi
  if [ -n "$early" ]; then
    echo "check-format: formatted or gone, so to be taken off $pending:"
    printf '  %s\n' $early
    status=1
  fi
  echo "check-format: $# files, $(listed | wc -l) still waiting in $pending"
else
  if [ -n "$unformatted" ]; then
    echo "check-format: not as .clang-format has them:"
    printf '  %s\n' $unformatted
    status=1
  fi
fi
exit $status
