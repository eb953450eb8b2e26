#!/usr/bin/env bash
# tamblo-probe end to end: the real wrapper loading the real module from
# beside the executable, listing and extracting a real archive, and the
# error path (with the writer given: the reason line of data the module
# refuses). In the sanitizer build this also proves that loading and
# freeing the module leaks nothing.
set -euo pipefail
probe=$1 writer=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'not a rar archive' > "$work/junk.rar"
if "$probe" list "$work/junk.rar" 2>"$work/err"; then echo "junk listed"; exit 1; fi
grep -qx "Open Error: Failed to open RAR file" "$work/err" || { cat "$work/err"; exit 1; }

if [ -n "$writer" ]; then
  "$writer" --rar5 --compress "$work/bad.rar" 'file+badcrc:a.txt=the text the checksum is wrong about' >/dev/null
  if "$probe" extract "$work/bad.rar" "$work/bad" 2>"$work/err"; then echo "bad CRC extracted"; exit 1; fi
  grep -qx "reason: data fails a checksum the header stores" "$work/err" || { cat "$work/err"; exit 1; }
fi

dir=$("$(dirname "$0")/../support/fixture-dir.sh" rar 2>&1) || { echo "SKIPPED: the real archive: $dir"; exit 77; }
fixture=$dir/test_read_format_rar.rar
[ -f "$fixture" ] || { echo "SKIPPED: the real archive: fixture test_read_format_rar.rar not found in $dir"; exit 77; }
expected=$'20\t20\ttest.txt\n8\t8\ttestlink\n20\t20\ttestdir/test.txt\n0\t0\ttestdir\n0\t0\ttestemptydir'
actual=$("$probe" list "$fixture")
[ "$actual" = "$expected" ] || { echo "unexpected listing:"; echo "$actual"; exit 1; }

# Where the system makes no symbolic links for this process (Wine: the Windows
# build's tests say so with TAMBLO_SYMLINKS=refused), the link is refused as
# unsafe and everything else still lands.
if [ "${TAMBLO_SYMLINKS:-}" = refused ]; then
  if "$probe" extract "$fixture" "$work/out" 2>"$work/err"; then echo "the link was made"; exit 1; fi
  grep -qx "Extract Error: 1 unsafe entry was not extracted" "$work/err" || { cat "$work/err"; exit 1; }
  [ ! -e "$work/out/testlink" ] || { echo "testlink left"; exit 1; }
else
  "$probe" extract "$fixture" "$work/out"
fi
[ "$(cat "$work/out/testdir/test.txt")" = "$(cat "$work/out/test.txt")" ] || { echo "extracted files differ"; exit 1; }
[ -d "$work/out/testemptydir" ] || { echo "empty folder missing"; exit 1; }
echo ok
