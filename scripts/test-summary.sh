#!/usr/bin/env bash
# After the ctest runs of one or more stages: why the skipped tests were
# skipped, counted by reason over all of them (ctest itself lists only their
# names; reasons that name a missing fixture are counted by the folder, not
# per archive), then one closing line summing every stage.
#   test-summary.sh STAGE:BUILD_DIR...
# Each stage's ctest wrote BUILD_DIR/Testing/results.xml (--output-junit);
# a stage without it did not get as far as its tests and is named as such.
set -uo pipefail

passed=0 failed=0 skipped=0
missing=()
logs=()
for stage_dir in "$@"; do
  stage=${stage_dir%%:*}
  dir=${stage_dir#*:}
  results=$dir/Testing/results.xml
  if [ ! -f "$results" ]; then
    missing+=("$stage")
    continue
  fi
  count() { sed -n "s/^[[:space:]]*$1=\"\\([0-9]*\\)\".*/\\1/p" "$results" | head -n 1; }
  tests=$(count tests) failures=$(count failures) skips=$(count skipped) disabled=$(count disabled)
  passed=$((passed + ${tests:-0} - ${failures:-0} - ${skips:-0} - ${disabled:-0}))
  failed=$((failed + ${failures:-0}))
  skipped=$((skipped + ${skips:-0} + ${disabled:-0}))
  [ -f "$dir/Testing/Temporary/LastTest.log" ] && logs+=("$dir/Testing/Temporary/LastTest.log")
done

if [ ${#logs[@]} -gt 0 ]; then
  reasons=$(awk '/: Skipped$/ { if ((getline line) > 0) print line; next } /^SKIPPED: / { sub(/^SKIPPED: /, ""); print }' \
      "${logs[@]}" | sed -E 's/fixture [^ ]+ not found in /archive not found in /' | sort | uniq -c | sort -rn)
  if [ -n "$reasons" ]; then
    echo "Skipped, by reason:"
    echo "$reasons"
  fi
fi

line="$passed passed, $failed failed, $skipped skipped"
[ ${#missing[@]} -gt 0 ] && line="$line; stages that ran no tests: ${missing[*]}"
echo "$line"
