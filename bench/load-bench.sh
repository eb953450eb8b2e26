#!/usr/bin/env bash
# Issue 5's benchmark, by hand:  bench/load-bench.sh BUILD_DIR [RUNS]
# Writes archives of 10,000, 100,000 and 1,000,000 entries with the project's
# writer, times `tamblo-probe list` on each (best of RUNS), then the program's
# dialog from the click on "Load RAR" to the rows drawn (tamblo-bench-load).
# Starts a private Xvfb when no display is set.
set -euo pipefail
build=$(cd "${1:?usage: load-bench.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-3}
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/tamblo-bench.XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

archives=()
for n in 10000 100000 1000000; do
  archive=$work/entries-$n.rar
  "$bin/tamblo-rarwriter" --generate "$n" --folders 100 --file-size 16 "$archive"
  archives+=("$archive")
done

echo "# tamblo-probe list (best of $runs)"
for archive in "${archives[@]}"; do
  best=
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$bin/tamblo-probe" list "$archive" >/dev/null
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo -e "probe\t$(basename "$archive")\t$(("$("$bin/tamblo-probe" list "$archive" | wc -l)")) entries\t${best} ms"
done

if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")"
fi
echo "# tamblo-bench-load (best of $runs)"
"$bin/tamblo-bench-load" "$runs" "${archives[@]}"
