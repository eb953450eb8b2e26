#!/usr/bin/env bash
# A short fixed-length fuzzing run of one decode-only target, seeded with
# what fuzz-decode-seeds makes for its decoder and the regression inputs.
#   run-decode-fuzz.sh TARGET SECONDS WORKDIR REGRESSIONS SEED_MAKER FAMILY
set -euo pipefail
target=$1 seconds=$2 work=$3 regressions=$4 seeder=$5 family=$6
corpus=$work/corpus
mkdir -p "$corpus" "$regressions"
"$seeder" "$work/seeds" >/dev/null
mkdir -p "$work/seeds/$family"
log=$work/fuzz.log
set +e
"$target" -max_total_time="$seconds" -max_len=262144 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" "$corpus" "$regressions" "$work/seeds/$family" >"$log" 2>&1
status=$?
set -e
grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$log" || true
if [ $status -ne 0 ]; then
  tail -n 60 "$log"
  echo "fuzzing found a problem; the input is in $work/ (keep it in $regressions)" >&2
fi
exit $status
