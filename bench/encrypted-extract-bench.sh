#!/usr/bin/env bash
# Extraction of 256 MiB, encrypted against not, through tamblo-probe (the
# wrapper and the module as the program runs them), compressed and stored
# (where the cipher is all the difference there is), in both formats.
#   bench/encrypted-extract-bench.sh BUILD_DIR [RUNS] [WORKDIR]
set -euo pipefail
build=$(cd "$1" && pwd) runs=${2:-5} work=${3:-/tmp/tamblo-bench-crypto}
writer=$build/bin/tamblo-rarwriter probe=$build/bin/tamblo-probe
mkdir -p "$work" && cd "$work"
printf 'bench password' > pw
if [ ! -f data.txt ]; then  # word-like text that compresses about 2.5:1
  python3 -c "
import random; random.seed(5)
w=[''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(2,10))) for _ in range(5000)]
with open('data.txt','w') as f:
    n=0
    while n < 256<<20:
        s=''.join(' '.join(random.choice(w) for _ in range(12))+' %d\n'%random.randint(0,10**9) for _ in range(10000)); f.write(s); n+=len(s)"
  truncate -s 268435456 data.txt
fi
for f in 4 5; do
  [ -f plain${f}c.rar ] || "$writer" --rar$f --compress plain${f}c.rar file:data.txt=@data.txt >/dev/null
  [ -f enc${f}c.rar ] || "$writer" --rar$f --compress --password-file pw enc${f}c.rar file:data.txt=@data.txt >/dev/null
  [ -f plain$f.rar ] || "$writer" --rar$f plain$f.rar file:data.txt=@data.txt >/dev/null
  [ -f enc$f.rar ] || "$writer" --rar$f --password-file pw enc$f.rar file:data.txt=@data.txt >/dev/null
done
best() {  # ARCHIVE [probe options]: best wall time of $runs extractions, in ms
  local archive=$1; shift
  local best=
  for _ in $(seq "$runs"); do
    rm -rf out
    local start end
    start=$(date +%s%N)
    "$probe" extract "$@" "$archive" out
    end=$(date +%s%N)
    cmp -s out/data.txt data.txt || { echo "$archive: output differs" >&2; exit 1; }
    local ms=$(( (end - start) / 1000000 ))
    [ -z "$best" ] || [ "$ms" -lt "$best" ] && best=$ms
  done
  echo "$best"
}
printf '%-22s %10s %10s %7s\n' case plain encrypted factor
for c in 4c 5c 4 5; do
  p=$(best plain$c.rar) e=$(best enc$c.rar --password-file pw)
  printf '%-22s %8s ms %8s ms %7s\n' "rar$c" "$p" "$e" "$(echo "scale=2; $e / $p" | bc)"
done
