#!/usr/bin/env bash
# RAR 5.0 decoding beside bsdtar and unar: text-like data compressed by our
# writer, extracted by each in turn (alternating, a fresh destination every
# run, no fsync), wall times side by side.
#
#   bench/rar5-decode-bench.sh BUILD_DIR WORK_DIR SIZE_MIB [RUNS]
#
# Ours is tamblo-bench-rar5 (the decoder alone, CRC32 checked, output written
# with write(2)) and, where the module decodes RAR 5.0 itself, tamblo-probe
# extract. bsdtar checks nothing on RAR5 data; unar checks the CRC.
set -euo pipefail
build=$1 work=$2 size=$3 runs=${4:-5}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
text=$work/text-$size.txt archive=$work/text-$size.rar
[ -f "$text" ] || python3 "$here/gen_text.py" $((size << 20)) 1 > "$text"
[ -f "$archive" ] || "$build/bin/tamblo-rarwriter" --compress "$archive" "file:text.txt=@$text" >/dev/null
echo "input: $(stat -c %s "$text") bytes, archive $(stat -c %s "$archive") bytes"

declare -A times
run() {  # name command...
  local name=$1; shift
  rm -rf "$work/out" && mkdir -p "$work/out" && sync
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "$name failed" >&2; exit 1; }
  end=$(date +%s.%N)
  times[$name]+="$(echo "$end - $start" | bc) "
}
tools=(ours bsdtar unar)
probe=$build/bin/tamblo-probe
# Until the module decodes RAR 5.0 itself (no libarchive in it), the probe
# would time libarchive: leave it out.
readelf -d "$build/bin/unrar.dll" | grep -q libarchive && probe=/nonexistent
for ((i = 0; i <= runs; i++)); do
  run ours "$build/bin/tamblo-bench-rar5" "$archive" "$work/out"
  [ -x "$probe" ] && run probe "$probe" extract "$archive" "$work/out"
  run bsdtar bsdtar -xf "$archive" -C "$work/out"
  run unar unar -q -o "$work/out" "$archive"
done
[ -x "$probe" ] && tools+=(probe)
printf '%-8s %8s %8s   (s, first run dropped as warm-up)\n' tool best median
for t in "${tools[@]}"; do
  read -r -a all <<< "${times[$t]}"
  sorted=$(printf '%s\n' "${all[@]:1}" | sort -n)
  best=$(echo "$sorted" | head -1)
  median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
  printf '%-8s %8.3f %8.3f\n' "$t" "$best" "$median"
done
