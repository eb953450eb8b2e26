#!/usr/bin/env bash
# tamblo-probe end to end: the real wrapper loading the real module from
# beside the executable, listing and extracting a real archive, and the
# error path. In the sanitizer build this also proves that loading and
# freeing the module leaks nothing.
set -euo pipefail
probe=$1 fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=$'20\t20\ttest.txt\n8\t8\ttestlink\n20\t20\ttestdir/test.txt\n0\t0\ttestdir\n0\t0\ttestemptydir'
actual=$("$probe" list "$fixtures/test_read_format_rar.rar")
[ "$actual" = "$expected" ] || { echo "unexpected listing:"; echo "$actual"; exit 1; }

"$probe" extract "$fixtures/test_read_format_rar.rar" "$work/out"
[ "$(cat "$work/out/testdir/test.txt")" = "$(cat "$work/out/test.txt")" ] || { echo "extracted files differ"; exit 1; }
[ -d "$work/out/testemptydir" ] || { echo "empty folder missing"; exit 1; }

printf 'not a rar archive' > "$work/junk.rar"
if "$probe" list "$work/junk.rar" 2>"$work/err"; then echo "junk listed"; exit 1; fi
grep -qx "Open Error: Failed to open RAR file" "$work/err" || { cat "$work/err"; exit 1; }
echo ok
