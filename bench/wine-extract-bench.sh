#!/usr/bin/env bash
# The Windows build's tamblo-probe under Wine beside the Linux build's, on
# the 256 MiB text-like RAR 5.0 archive rar5-decode-bench.sh makes
# (compressed by our writer): wall time of `tamblo-probe extract`, the two
# alternating, a fresh destination every run, the first round dropped.
#
#   bench/wine-extract-bench.sh LINUX_BUILD WIN32_BUILD WORK_DIR [RUNS]
#
# WORK_DIR must lie inside the Windows build's scratch drive (WIN32_BUILD/wine/tmp/...)
# or another folder its Wine prefix maps; Wine's start-up (about 0.2 s with
# its server running) is part of the Windows figure, as a user would see it.
set -euo pipefail
linux=$(cd "$1" && pwd) win32=$(cd "$2" && pwd) work=$3 runs=${4:-5}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work" && work=$(cd "$work" && pwd)
text=$work/text-256.txt archive=$work/text-256.rar
[ -f "$text" ] || python3 "$here/gen_text.py" $((256 << 20)) 1 > "$text"
[ -f "$archive" ] || "$linux/bin/tamblo-rarwriter" --compress "$archive" "file:text.txt=@$text" >/dev/null
echo "input: $(stat -c %s "$text") bytes, archive $(stat -c %s "$archive") bytes"
wine_run=$here/../tests/wine/wine-run.sh

declare -A times
run() {  # name command...
  local name=$1; shift
  rm -rf "$work/out" && mkdir -p "$work/out" && sync
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "$name failed" >&2; exit 1; }
  end=$(date +%s.%N)
  cmp -s "$work/out/text.txt" "$text" || { echo "$name extracted other bytes" >&2; exit 1; }
  [ "$i" -gt 0 ] && times[$name]+="$(echo "$end - $start" | bc) "
  return 0
}
for ((i = 0; i <= runs; i++)); do
  run linux "$linux/bin/tamblo-probe" extract "$archive" "$work/out"
  run wine "$wine_run" "$win32/wine" "$win32/bin/tamblo-probe.exe" extract "$archive" "$work/out"
done
stats() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {printf "%.3f / %.3f", a[1], a[int((NR+1)/2)]}'; }
for name in linux wine; do echo "$name best / median: $(echo "${times[$name]}" | stats)"; done
