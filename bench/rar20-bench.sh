#!/usr/bin/env bash
# The RAR 2.0 decoder beside unar, by hand:
#   bench/rar20-bench.sh BUILD_DIR [RUNS] [WORKDIR]
# Archive: 64 MiB of text-like data (bench/make-text.py) written by
# `tamblo-rarwriter --method 20` (kept in WORKDIR between runs).
# tamblo-bench-rar20 (the decoder alone, from memory, into CRC32), then
# `tamblo-probe extract` and `unar -o` into fresh folders on the same disk,
# wall time and peak resident memory through GNU time.
set -euo pipefail
build=$(cd "${1:?usage: rar20-bench.sh BUILD_DIR [RUNS] [WORKDIR]}" && pwd)
runs=${2:-3}
work=${3:-${TMPDIR:-/tmp}/tamblo-rar20-bench}
bin=$build/bin
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$work"
cd "$work"

[ -f text-64M ] || python3 "$here/make-text.py" text-64M 67108864
[ -f text-64M.rar ] || "$bin/tamblo-rarwriter" --method 20 text-64M.rar file:text-64M.txt=@text-64M

echo "# text-64M.rar ($(stat -c %s text-64M.rar) bytes)"
"$bin/tamblo-bench-rar20" text-64M.rar "$runs"
for _ in $(seq "$runs"); do
  rm -rf out-probe out-unar
  /usr/bin/time -f "tamblo-probe extract: %e s, peak %M KB" "$bin/tamblo-probe" extract text-64M.rar out-probe >/dev/null
  /usr/bin/time -f "unar -o:               %e s, peak %M KB" unar -q -o out-unar text-64M.rar >/dev/null
done
rm -rf out-probe out-unar
