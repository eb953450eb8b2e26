#!/usr/bin/env bash
# Encrypted archives end to end: tamblo-rarwriter seals them, unar (an
# independent decoder) must open the RAR 5.0 ones with the same password,
# and tamblo-probe must list and extract all of them byte for byte with the
# password from a file or standard input, and nothing with a wrong one.
# unar 1.10 cannot decrypt RAR 3.x/4.x data at all, so those rest on the
# probe and on the real archives of the module's tests.
set -euo pipefail
probe=$1 writer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 70000 /dev/urandom > random.bin
printf 'pässwörd\n' > pw
printf 'wrong\n' > bad
have_unar=0
command -v unar >/dev/null && have_unar=1

check() {  # FORMAT-OPTIONS...
  rm -rf a* out uout
  "$writer" "$@" --password-file pw --volume-size 30000 a.rar file:random.bin=@random.bin dir:d \
    'file+x:d/t.txt=text\n' >/dev/null
  first=$(ls a*.rar | sort | head -1)
  listing=$("$probe" list --password-file - "$first" < pw)
  [ "$(echo "$listing" | cut -f3 | tr '\n' ' ')" = "random.bin d d/t.txt " ] || { echo "listing $*: $listing"; exit 1; }
  "$probe" extract --password-file pw "$first" out
  cmp random.bin out/random.bin
  [ "$(cat out/d/t.txt)" = text ] || { echo "t.txt differs ($*)"; exit 1; }
  if "$probe" extract --password-file bad "$first" bad-out 2>err; then echo "wrong password extracted ($*)"; exit 1; fi
  [ ! -e bad-out/random.bin ] && [ ! -e bad-out/d/t.txt ] || { echo "wrong password left files ($*)"; exit 1; }
  if [ "$have_unar" = 1 ] && [ "$1" = --rar5 ]; then
    unar -q -p 'pässwörd' -o uout "$first" >/dev/null
    cmp random.bin "$(find uout -name random.bin)"
  fi
  rm -rf bad-out
}

for format in --rar5 --rar4; do
  check $format
  check $format --encrypted-headers
done
for format in --rar4 --rar5; do
  check $format --compress
  check $format --compress --encrypted-headers --solid
done
check --rar5 --blake2
check --rar5 --plain-checksums
echo ok
