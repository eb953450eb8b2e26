#!/usr/bin/env bash
# Each manual page renders through man(1) as a reader would see it, without
# a warning from the formatter, and has the sections a manual page needs:
#   man-pages-render.sh PAGE...
set -euo pipefail
command -v man >/dev/null || { echo "SKIPPED: no man (package man-db)"; exit 77; }
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
status=0
for page in "$@"; do
  name=$(basename "$page" .1)
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"$warnings") || {
    echo "FAIL: man could not render $page"; status=1; continue; }
  if [ -s "$warnings" ]; then
    echo "FAIL: $page renders with warnings:"; cat "$warnings"; status=1
  fi
  heading=$(printf '%s\n' "$rendered" | head -n1)
  case $heading in
    "${name^^}(1)"*"${name^^}(1)") ;;
    *) echo "FAIL: $page's heading is '$heading'"; status=1 ;;
  esac
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
    printf '%s\n' "$rendered" | grep -qx "$section" || { echo "FAIL: $page has no $section section"; status=1; }
  done
  printf '%s\n' "$rendered" | grep -A1 -x NAME | tail -n1 | grep -q "^ *$name " \
    || { echo "FAIL: $page's NAME does not name $name"; status=1; }
done
[ $status -ne 0 ] || echo "passed: $*"
exit $status
