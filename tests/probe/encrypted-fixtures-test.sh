#!/usr/bin/env bash
# The real encrypted archives whose makers published their passwords,
# through tamblo-probe --password-file: every one extracts (the module checks
# each entry's CRC32/BLAKE2sp or their MACs, so success is byte-exactness)
# into the number of files its maker put in, and a wrong password extracts
# nothing. Skipped (77) without the hand-collected archives.
set -euo pipefail
probe=$1
support=$(dirname "$0")/../support
more=$("$support/fixture-dir.sh" rar-more 2>&1) || { echo "SKIPPED: $more"; exit 77; }
libarchive=$("$support/fixture-dir.sh" rar 2>/dev/null || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file  password  files
cases="
leafo_dmc_unrar__encrypted-data.rar passwd 1
leafo_dmc_unrar__encrypted-hdr.rar passwd 1
doom-fish_rar-stream__rar5-encrypted-headers.rar testpass 1
doom-fish_rar-stream__rar5-encrypted-stored.rar testpass 1
doom-fish_rar-stream__rar5-encrypted-v5.rar testpass 1
doom-fish_rar-stream__rar4-encrypted.rar testpass 1
doom-fish_rar-stream__rar4-encrypted-stored.rar testpass 1
mxmlnkn_ratarmount__encrypted-headers-nested-tar.rar foo 2
mxmlnkn_ratarmount__encrypted-nested-tar.rar foo 2
mxmlnkn_ratarmount__encrypted-nested-tar-rar4.rar foo 2
target_strelka__test_password.rar password 3
target_strelka__test_password_encrypted_headers.rar password 3
nzbget_nzbget__testfile3encdata.part01.rar 123 1
nzbget_nzbget__testfile3encnam.part01.rar 123 1
nzbget_nzbget__testfile5encdata.part01.rar 123 1
nzbget_nzbget__testfile5encnam.part01.rar 123 1
frosthoar_hoarder__v4_encrypted.rar secret 45
frosthoar_hoarder__v4_split_headers_encrypted.rar password 45
frosthoar_hoarder__v5_headers_encrypted.rar dragon 45
frosthoar_hoarder__v5_split_headers_encrypted.part01.rar ninja 45
"
checked=0
while read -r file password files; do
  [ -n "$file" ] || continue
  archive=$more/$file
  [ -f "$archive" ] || { echo "missing: $archive"; exit 1; }
  out=$work/${file%.rar}
  printf '%s\n' "$password" | "$probe" extract --password-file - "$archive" "$out" \
    || { echo "$file did not extract"; exit 1; }
  got=$(find "$out" -type f | wc -l)
  [ "$got" -eq "$files" ] || { echo "$file: $got files, expected $files"; exit 1; }
  if printf 'wrong\n' | "$probe" extract --password-file - "$archive" "$out.bad" 2>/dev/null; then
    echo "$file extracted with a wrong password"; exit 1
  fi
  [ -z "$(find "$out.bad" -type f 2>/dev/null)" ] || { echo "$file: a wrong password left files"; exit 1; }
  checked=$((checked + 1))
done <<<"$cases"
if [ -n "$libarchive" ]; then
  for pair in test_read_format_rar_encryption_data.rar:2 test_read_format_rar_encryption_header.rar:2; do
    file=${pair%%:*}
    printf '12345678' > "$work/pw"
    "$probe" extract --password-file "$work/pw" "$libarchive/$file" "$work/$file.out"
    [ "$(find "$work/$file.out" -type f | wc -l)" -eq "${pair##*:}" ] || { echo "$file: wrong file count"; exit 1; }
    checked=$((checked + 1))
  done
fi
echo "ok: $checked archives"
