#!/usr/bin/env bash
# Extraction on every core beside the caller's thread alone and bsdtar:
# writer-made archives, extracted in turn by each tool (alternating, a fresh
# destination every run, no fsync), wall time and peak RSS side by side.
#
#   bench/extract-ahead-bench.sh BUILD_DIR WORK_DIR [RUNS] [BEFORE_BUILD_DIR]
#
# Archives (made once in WORK_DIR; compressing 1 GiB takes the writer a few
# minutes): 64 entries of 16 MiB text, not solid, as RAR5 and as RAR4; one
# 1 GiB text entry (RAR5); 100,000 stored files of 1 KiB in 1,000 folders.
# Tools: `tamblo-probe extract` with the workers (ahead), with
# TAMBLO_EXTRACT_AHEAD=0 (the caller's thread alone, seq), both again on two
# cores (taskset -c 0,1), the probe of BEFORE_BUILD_DIR when given (before),
# `bsdtar -xf` and `unar -q -o`. Medians of RUNS after one warm-up round. A
# tool that fails still has its time shown, marked with !, and the failure
# goes to failures.txt.
set -euo pipefail
build=$(cd "$1" && pwd) work=$2 runs=${3:-3} before=${4:+$(cd "$4" && pwd)}
here=$(cd "$(dirname "$0")" && pwd)
writer=$build/bin/tamblo-rarwriter probe=$build/bin/tamblo-probe
mkdir -p "$work"
cd "$work"
if [ ! -f text-1g.txt ]; then python3 "$here/gen_text.py" $((1024 << 20)) 2 > text-1g.txt; fi
if [ ! -d slices ]; then mkdir slices && split -b 16M -d -a 2 text-1g.txt slices/part; fi
items=()
for f in slices/part*; do items+=("file:$(basename "$f").txt=@$f"); done
[ -f many-rar5.rar ] || "$writer" --rar5 --compress many-rar5.rar "${items[@]}" > /dev/null &
[ -f many-rar4.rar ] || "$writer" --rar4 --compress many-rar4.rar "${items[@]}" > /dev/null &
[ -f one-1g-rar5.rar ] || "$writer" --rar5 --compress one-1g-rar5.rar "file:text.txt=@text-1g.txt" > /dev/null &
[ -f small-rar5.rar ] || "$writer" --rar5 --generate 100000 --folders 1000 --file-size 1024 small-rar5.rar > /dev/null
wait

declare -A wall rss failed
rm -f failures.txt
run() {  # key command...
  local key=$1; shift
  rm -rf out && mkdir out
  /usr/bin/time -f '%e %M' -o time.txt "$@" > /dev/null 2> errors.txt || { failed[${key%.*}]=1; echo "$key: $(tail -1 errors.txt)" >> failures.txt; }
  sed -i '/^Command exited/d' time.txt
  read -r seconds kib < time.txt
  wall[$key]+="$seconds "
  rss[$key]+="$kib "
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
tools=(ahead seq ahead2 seq2 bsdtar unar)
[ -n "$before" ] && tools+=(before)
printf '%-16s' archive; for t in "${tools[@]}"; do printf ' %18s' "$t s / MiB"; done; printf '  ahead/bsdtar\n'
for archive in many-rar5 many-rar4 one-1g-rar5 small-rar5; do
  for ((i = 0; i <= runs; i++)); do
    run "$archive.ahead.$i" "$probe" extract "$archive.rar" out
    run "$archive.seq.$i" env TAMBLO_EXTRACT_AHEAD=0 "$probe" extract "$archive.rar" out
    run "$archive.ahead2.$i" taskset -c 0,1 "$probe" extract "$archive.rar" out
    run "$archive.seq2.$i" env TAMBLO_EXTRACT_AHEAD=0 taskset -c 0,1 "$probe" extract "$archive.rar" out
    run "$archive.bsdtar.$i" bsdtar -xf "$archive.rar" -C out
    run "$archive.unar.$i" unar -q -o out "$archive.rar"
    [ -n "$before" ] && run "$archive.before.$i" "$before/bin/tamblo-probe" extract "$archive.rar" out
  done
  printf '%-16s' "$archive"
  declare -A med
  for t in "${tools[@]}"; do
    w=() m=()
    for ((i = 1; i <= runs; i++)); do
      read -r -a a <<< "${wall[$archive.$t.$i]}"; w+=("${a[0]}")
      read -r -a b <<< "${rss[$archive.$t.$i]}"; m+=("${b[0]}")
    done
    med[$t]=$(median "${w[@]}")
    printf ' %9.2f%1s / %5d' "${med[$t]}" "${failed[$archive.$t]:+!}" $(( $(median "${m[@]}") / 1024 ))
  done
  printf '  %.2f\n' "$(echo "${med[ahead]} / ${med[bsdtar]}" | bc -l)"
done
rm -rf out time.txt errors.txt
