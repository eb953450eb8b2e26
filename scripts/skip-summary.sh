#!/usr/bin/env bash
# After ctest: why the skipped tests were skipped, counted by reason (ctest
# itself lists only their names). Reasons that name a missing fixture are
# counted by the folder, not per archive.   skip-summary.sh BUILD_DIR
set -euo pipefail
log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
reasons=$(awk '/: Skipped$/ { if ((getline line) > 0) print line; next } /^SKIPPED: / { sub(/^SKIPPED: /, ""); print }' "$log" |
  sed -E 's/fixture [^ ]+ not found in /archive not found in /' | sort | uniq -c | sort -rn)
[ -n "$reasons" ] || exit 0
echo "Skipped, by reason:"
echo "$reasons"
