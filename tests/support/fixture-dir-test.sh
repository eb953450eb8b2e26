#!/usr/bin/env bash
# The fixture lookup's order, on a copy of fixture-dir.sh in a made-up tree:
# $TAMBLO_FIXTURES (even when it names nothing), then ../shared beside the
# project, then the user's cache; the hand-collected folder only from the
# variable or ../shared.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/project/tests/support" "$work/cache/tamblo/fixtures/rar" "$work/mine"
cp "$(dirname "$0")/fixture-dir.sh" "$work/project/tests/support/"
lookup() { env -u TAMBLO_FIXTURES -u TAMBLO_MORE_FIXTURES XDG_CACHE_HOME="$work/cache" "$@" \
  "$work/project/tests/support/fixture-dir.sh" "${kind:-rar}" 2>/dev/null; }
expect() {  # expect WANTED [VAR=VALUE...]: WANTED is a folder, or "none"
  local wanted=$1 got status=0
  shift
  got=$(lookup "$@") || status=$?
  if [ "$wanted" = none ]; then
    [ $status -ne 0 ] || { echo "${kind:-rar} $*: found $got, expected none"; exit 1; }
  else
    [ $status -eq 0 ] && [ "$got" = "$wanted" ] || { echo "${kind:-rar} $*: got '$got' ($status), expected $wanted"; exit 1; }
  fi
}

expect "$work/cache/tamblo/fixtures/rar"
expect "$work/mine" TAMBLO_FIXTURES="$work/mine"
expect none TAMBLO_FIXTURES="$work/missing"
mkdir -p "$work/shared/fixtures/rar"
expect "$work/shared/fixtures/rar"
expect "$work/mine" TAMBLO_FIXTURES="$work/mine"
rm -r "$work/cache/tamblo" "$work/shared"
expect none

kind=rar-more
expect none
expect "$work/mine" TAMBLO_MORE_FIXTURES="$work/mine"
mkdir -p "$work/shared/fixtures/rar-more"
expect "$work/shared/fixtures/rar-more"
echo ok
