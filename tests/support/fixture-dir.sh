#!/usr/bin/env bash
# Prints the folder of real RAR archives the tests use, the same lookup as
# Fixtures.h:  fixture-dir.sh [rar|rar-more|rar-old]
#   rar:      $TAMBLO_FIXTURES, ../shared/fixtures/rar beside the source tree,
#             ${XDG_CACHE_HOME:-$HOME/.cache}/tamblo/fixtures/rar
#   rar-more: $TAMBLO_MORE_FIXTURES, ../shared/fixtures/rar-more
#   rar-old:  $TAMBLO_OLD_FIXTURES, ../shared/fixtures/rar-old
# Exits 1 with the reason on stderr when there is none.
set -euo pipefail
kind=${1:-rar}
shared=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/shared/fixtures/$kind
case $kind in
  rar) variable=TAMBLO_FIXTURES cache=${XDG_CACHE_HOME:-${HOME:-}/.cache}/tamblo/fixtures/rar ;;
  rar-more) variable=TAMBLO_MORE_FIXTURES cache= ;;
  rar-old) variable=TAMBLO_OLD_FIXTURES cache= ;;
  *) echo "usage: $0 [rar|rar-more|rar-old]" >&2; exit 2 ;;
esac
chosen=${!variable:-}
if [ -n "$chosen" ]; then
  [ -d "$chosen" ] && { echo "$chosen"; exit 0; }
  echo "no fixtures: \$$variable names $chosen, which is not a folder" >&2; exit 1
fi
[ -d "$shared" ] && { echo "$shared"; exit 0; }
[ -n "$cache" ] && [ -d "$cache" ] && { echo "$cache"; exit 0; }
if [ -n "$cache" ]; then
  echo "no fixtures in $shared or $cache (scripts/fetch-fixtures.sh fills the latter)" >&2
else
  echo "no fixtures in $shared: the hand-collected archives come only with ../shared" >&2
fi
exit 1
