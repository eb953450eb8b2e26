#!/usr/bin/env bash
# The RAR 2.9 decoder beside unar, by hand:
#   bench/rar29-bench.sh BUILD_DIR [RUNS] [WORKDIR]
# Archives: the 241,647,978-byte LZ/PPMd entry of the real 4-volume set
# test_read_format_rar_multivolume, and two the writer makes (kept in
# WORKDIR between runs): a solid archive of 100,000 files of 1 KiB, and one
# of 1 GiB of text-like data (bench/make-text.py).
# For each: tamblo-bench-rar29 (the decoder alone, from memory, into CRC32),
# then `tamblo-probe extract` and `unar -o` into fresh folders on the same
# disk, wall time and peak resident memory through GNU time.
set -euo pipefail
build=$(cd "${1:?usage: rar29-bench.sh BUILD_DIR [RUNS] [WORKDIR]}" && pwd)
runs=${2:-3}
work=${3:-${TMPDIR:-/tmp}/tamblo-rar29-bench}
bin=$build/bin
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fixtures=$("$here/../tests/support/fixture-dir.sh" rar)
mkdir -p "$work"
cd "$work"

[ -f text-1G ] || python3 "$here/make-text.py" text-1G 1073741824
[ -f text-1G.rar ] || "$bin/tamblo-rarwriter" --rar4 --compress --solid text-1G.rar file:text-1G.txt=@text-1G
[ -f small-100k.rar ] || "$bin/tamblo-rarwriter" --rar4 --compress --solid --generate 100000 --folders 100 \
  --file-size 1024 small-100k.rar

for archive in "$fixtures/test_read_format_rar_multivolume.part0001.rar" small-100k.rar text-1G.rar; do
  echo "# $(basename "$archive")"
  "$bin/tamblo-bench-rar29" "$archive" "$runs"
  for _ in $(seq "$runs"); do
    rm -rf out-probe out-unar
    /usr/bin/time -f "tamblo-probe extract: %e s, peak %M KB" "$bin/tamblo-probe" extract "$archive" out-probe >/dev/null
    /usr/bin/time -f "unar -o:               %e s, peak %M KB" unar -q -o out-unar "$archive" >/dev/null
  done
done
rm -rf out-probe out-unar
