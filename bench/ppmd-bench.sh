#!/usr/bin/env bash
# PPMd decoding beside unar, by hand:
#   bench/ppmd-bench.sh BUILD_DIR [RUNS] [WORKDIR]
# Archive: 64 MiB of text-like data (bench/make-text.py) that the writer
# codes with PPMd, order 8 and a 64 MB model (kept in WORKDIR between runs).
# tamblo-bench-rar29 (the decoder alone, from memory, into CRC32), then
# `tamblo-probe extract` and `unar -o` into fresh folders on the same disk,
# wall time and peak resident memory through GNU time.
set -euo pipefail
build=$(cd "${1:?usage: ppmd-bench.sh BUILD_DIR [RUNS] [WORKDIR]}" && pwd)
runs=${2:-3}
work=${3:-${TMPDIR:-/tmp}/tamblo-ppmd-bench}
bin=$build/bin
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$work"
cd "$work"

[ -f text-64M ] || python3 "$here/make-text.py" text-64M 67108864
[ -f ppmd-64M.rar ] || /usr/bin/time -f "writer: %e s, peak %M KB" "$bin/tamblo-rarwriter" --rar4 --ppmd \
  --ppmd-order 8 --ppmd-memory 64 ppmd-64M.rar file:text-64M.txt=@text-64M
ls -l ppmd-64M.rar

"$bin/tamblo-bench-rar29" ppmd-64M.rar "$runs"
for _ in $(seq "$runs"); do
  rm -rf out-probe out-unar
  /usr/bin/time -f "tamblo-probe extract: %e s, peak %M KB" "$bin/tamblo-probe" extract ppmd-64M.rar out-probe >/dev/null
  /usr/bin/time -f "unar -o:               %e s, peak %M KB" unar -q -o out-unar ppmd-64M.rar >/dev/null
done
cmp out-probe/text-64M.txt text-64M
rm -rf out-probe out-unar
