#!/usr/bin/env bash
# A short fixed-length fuzzing run of one target, seeded with the real
# fixtures (where there are any), the regression inputs and writer-made archives.
#   run-fuzz.sh TARGET SECONDS WORKDIR REGRESSIONS [WRITER]
set -euo pipefail
target=$1 seconds=$2 work=$3 regressions=$4 writer=${5:-}
corpus=$work/corpus seeds=$work/seeds
mkdir -p "$corpus" "$seeds"
inputs=("$corpus" "$regressions" "$seeds")
if fixtures=$("$(dirname "$0")/../support/fixture-dir.sh" rar 2>&1); then
  inputs+=("$fixtures")
else
  echo "not seeded with real archives: $fixtures"
fi
if [ -n "$writer" ] && [ -x "$writer" ]; then
  "$writer" --rar5 "$seeds/basic5.rar" 'dir:d' 'file:d/a.txt=hello' 'symlink:l=d/a.txt' >/dev/null 2>&1 || true
  "$writer" --rar4 "$seeds/basic4.rar" 'dir:d' 'file:d/a.txt=hello' 'symlink:l=d/a.txt' >/dev/null 2>&1 || true
  # RAR 5.0 compressed data, alone and as a solid run, so mutations reach the decoder.
  text='file+x:t.txt=the window, the table and the window again\nthe table, the window\n'
  "$writer" --rar5 --compress "$seeds/compressed5.rar" "$text" 'file:b.bin=abababababababababababab' >/dev/null 2>&1 || true
  "$writer" --rar5 --compress --solid "$seeds/solid5.rar" "$text" "${text/t.txt/u.txt}" 'file:c=cccccccc' >/dev/null 2>&1 || true
  # Both checksums stored, the CRC32 wrong: every stored checksum must hold.
  "$writer" --rar5 --compress --blake2-crc "$seeds/both-sums5.rar" 'file+badcrc:t.txt=one sum of two is wrong' >/dev/null 2>&1 || true
  # A size the archiver did not know: decoded to the stream's end.
  "$writer" --rar5 --compress "$seeds/unknown-size5.rar" 'file+unknownsize:t.txt=from a pipe, from a pipe, from a pipe' >/dev/null 2>&1 || true
  # Encrypted with the targets' fixed password (FuzzPassword.h).
  printf 'fuzz' > "$work/password"
  for format in rar4 rar5; do
    "$writer" --$format --password-file "$work/password" "$seeds/sealed-$format.rar" 'dir:d' \
      'file:d/a.txt=hello, encrypted' 'file:b.bin=0123456789abcdef0123' >/dev/null 2>&1 || true
    "$writer" --$format --encrypted-headers --password-file "$work/password" "$seeds/sealed-headers-$format.rar" \
      'file:a.txt=hello, headers encrypted too' >/dev/null 2>&1 || true
  done
  # RAR 2.9 LZ, separate and solid, so mutations start inside Huffman tables and matches.
  text='file+x:t.txt=the table and the window and the table and the window\nthe stream\n'
  "$writer" --rar4 --compress "$seeds/lz4.rar" "$text" 'file:b=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabab' >/dev/null 2>&1 || true
  "$writer" --rar4 --compress --solid "$seeds/lz4solid.rar" "$text" "${text/t.txt/u.txt}" 'file:c=xyzxyzxyz' >/dev/null 2>&1 || true
  # RAR 2.9 PPMd: a small model that restarts, an escape byte met in the text, and a solid run
  # whose entries close with the end-of-data command and go on with the same model.
  "$writer" --rar4 --ppmd --ppmd-order 4 --ppmd-memory 1 --ppmd-escape 101 "$seeds/ppmd4.rar" "$text" >/dev/null 2>&1 || true
  "$writer" --rar4 --ppmd --solid --ppmd-order 16 "$seeds/ppmd4solid.rar" "$text" "${text/t.txt/u.txt}" \
    'file+lz:c=xyzxyzxyz' 'file+newmodel:d=the window' >/dev/null 2>&1 || true
  # RAR 2.0 LZ, solid, and under its cipher.
  "$writer" --method 20 --solid "$seeds/lz20solid.rar" "$text" "${text/t.txt/u.txt}" 'file:c=xyzxyzxyz' >/dev/null 2>&1 || true
  "$writer" --method 20 --password-file "$work/password" "$seeds/sealed-20.rar" "$text" >/dev/null 2>&1 || true
fi
# The real RAR 1.5 and 2.0 archives (multimedia blocks among them), all small.
if old=$("$(dirname "$0")/../support/fixture-dir.sh" rar-old 2>&1); then
  cp "$old"/*rar15_* "$old"/*rar20_* "$old"/*rar2_* "$seeds/" 2>/dev/null || true
else
  echo "not seeded with the old archives: $old"
fi
# Small real RAR 2.9 archives with PPMd, the delta and audio filters and a solid run.
if more=$("$(dirname "$0")/../support/fixture-dir.sh" rar-more 2>&1); then
  for f in doom-fish_rar-stream__lipsum_rar4_ppmd doom-fish_rar-stream__lipsum_rar4_delta \
           doom-fish_rar-stream__silent_rar4_audio gotson_komga__rar4-solid; do
    cp "$more/$f.rar" "$seeds/" 2>/dev/null || true
  done
else
  echo "not seeded with the hand-collected archives: $more"
fi
log=$work/fuzz.log
set +e
"$target" -max_total_time="$seconds" -max_len=262144 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" "${inputs[@]}" >"$log" 2>&1
status=$?
set -e
grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$log" || true
if [ $status -ne 0 ]; then
  tail -n 60 "$log"
  echo "fuzzing found a problem; the input is in $work/" >&2
fi
exit $status
