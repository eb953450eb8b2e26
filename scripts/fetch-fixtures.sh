#!/usr/bin/env bash
# Gets the real RAR archives the tests use when no ../shared lies beside the
# project: libarchive's test archives, from Debian's libarchive source package.
#
# apt downloads the package through a sources list of our own in a scratch
# folder (the system's apt configuration is only read, never changed; apt
# checks the archive's signature and each downloaded file's hash), the
# uuencoded archives are decoded, each one is checked against
# scripts/fixtures.sha256, and the good ones land in
#   ${XDG_CACHE_HOME:-$HOME/.cache}/tamblo/fixtures/rar
# Once that is done for the current sums list, running again does nothing.
# Without network it says so and exits 0: the tests that need an archive
# then skip and say why.
#
#   fetch-fixtures.sh           nothing to do when the tests find ../shared or $TAMBLO_FIXTURES
#   fetch-fixtures.sh --cache   fill the cache all the same
# TAMBLO_FIXTURE_SUITES picks the Debian suites tried, newest first.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sums=$here/fixtures.sha256
cache=${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}
cache=${cache:+$cache/tamblo/fixtures}
dest=$cache/rar
stamp=$cache/rar.sha256  # the sums list the cache was made from
suites=${TAMBLO_FIXTURE_SUITES:-forky sid trixie}

say() { echo "fixtures: $*"; }
skipping() { say "$*"; say "the tests that need real archives will be skipped"; exit 0; }

if [ "${1:-}" != --cache ] && found=$("$here/../tests/support/fixture-dir.sh" rar 2>/dev/null) &&
   [ "$found" != "$dest" ]; then
  say "the tests use $found"
  exit 0
fi
[ -n "$cache" ] || skipping "neither XDG_CACHE_HOME nor HOME is set, so there is no cache folder to fill"
if [ -d "$dest" ] && cmp -s "$sums" "$stamp"; then
  say "$(find "$dest" -type f | wc -l) of $(wc -l <"$sums") archives in $dest"
  exit 0
fi

for tool in apt-get apt-cache python3 sha256sum tar xz; do
  command -v "$tool" >/dev/null || skipping "cannot fetch: $tool is missing (scripts/install-deps.sh installs it)"
done
keyring=
for k in /usr/share/keyrings/debian-archive-keyring.pgp /usr/share/keyrings/debian-archive-keyring.gpg; do
  [ -f "$k" ] && { keyring=$k; break; }
done
[ -n "$keyring" ] || skipping "cannot fetch: Debian's archive keyring is missing (package debian-archive-keyring)"

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
work=$(mktemp -d "$cache/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources" "$work/src" "$work/rar"
opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/sources"
      -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
      -o Acquire::Retries=0 -o Acquire::http::Timeout=20 -o APT::Update::Error-Mode=any)
# The scratch folder is under the user's home, out of reach of apt's
# unprivileged download user; say so up front instead of in a warning.
[ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)

# A suite whose index names a version the mirror no longer has is passed over.
got=
for suite in $suites; do
  cat >"$work/apt/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: $keyring
SOURCES
  rm -rf "$work/apt/lists"/* "$work/pkg"
  mkdir -p "$work/apt/lists/partial" "$work/pkg"
  if ! apt-get "${opts[@]}" -qq update >"$work/log" 2>&1; then
    reason=$(grep -E '^(E|W):' "$work/log" | head -n 1 || true)
    continue
  fi
  if (cd "$work/pkg" && apt-get "${opts[@]}" -qq source --download-only libarchive) >"$work/log" 2>&1; then
    got=$suite
    break
  fi
  reason=$(grep -E '^(E|W):' "$work/log" | head -n 1 || true)
done
if [ -z "$got" ]; then
  case ${reason:-} in
    *resolv* | *onnect* | *imed\ out* | *nreachable*) skipping "no network: Debian's archive cannot be reached (${reason})" ;;
    *) skipping "could not get libarchive's source package from Debian's archive: ${reason:-no reason given}" ;;
  esac
fi

tarball=$(find "$work/pkg" -name 'libarchive_*.orig.tar.*' ! -name '*.asc' | head -n 1)
say "unpacking $(basename "$tarball") (Debian $got)"
tar -xf "$tarball" -C "$work/src" --wildcards --no-anchored '*/libarchive/test/*rar*.uu'

# uudecode in a few lines: the sums below are what proves the bytes right.
python3 - "$work/src" "$work/rar" "$sums" <<'DECODE'
import binascii, pathlib, sys
src, out, sums = (pathlib.Path(a) for a in sys.argv[1:])
wanted = {line.split()[1] for line in sums.read_text().splitlines() if line.strip()}
for uu in src.rglob("*.uu"):
    name = uu.name[:-3]
    if name not in wanted:
        continue
    data, inside = bytearray(), False
    for line in uu.read_bytes().splitlines():
        if not inside:
            inside = line.startswith(b"begin ")
        elif line.strip() == b"end":
            break
        elif line.strip():
            data += binascii.a2b_uu(line)
    (out / name).write_bytes(data)
DECODE

good=0 bad=() absent=()
while read -r sum name; do
  file=$work/rar/$name
  if [ ! -f "$file" ]; then
    absent+=("$name")
  elif [ "$(sha256sum <"$file" | cut -d' ' -f1)" = "$sum" ]; then
    chmod a-w "$file"
    good=$((good + 1))
  else
    rm -f "$file"
    bad+=("$name")
  fi
done <"$sums"
[ ${#bad[@]} -eq 0 ] || say "refused ${#bad[@]} with a sum other than the listed one: ${bad[*]}"
[ ${#absent[@]} -eq 0 ] || say "${#absent[@]} listed archives are not in this package: ${absent[*]}"
[ "$good" -gt 0 ] || skipping "no archive in the package matched its sum"

rm -rf "$dest.old"
[ -d "$dest" ] && mv "$dest" "$dest.old"
mv "$work/rar" "$dest"
rm -rf "$dest.old"
cp "$sums" "$stamp"
say "$good of $(wc -l <"$sums") archives in $dest"
