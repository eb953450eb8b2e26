#!/usr/bin/env bash
# Builds libb2 (BLAKE2s for the BLAKE2sp leaves) for Windows, 32-bit or
# 64-bit, where Debian ships no such build: from Debian's own libb2 source
# package, with the MinGW-w64 cross compiler, as a static library in
#   ${XDG_CACHE_HOME:-$HOME/.cache}/tamblo/ARCH/libb2   (include/, lib/, lib/pkgconfig/)
# Nothing lands in the repository. The cross build's CMake finds it there.
#
# apt downloads the source through a sources list of our own in a scratch
# folder (the system's apt configuration is only read, never changed); apt
# checks the archive's signature and the .dsc's hashes, dpkg-source checks
# the tarballs against the .dsc. Once built for the wanted version, running
# again does nothing. Without network it says so and exits 1: the Windows
# build cannot link without it.
#
#   build-libb2-win32.sh [win32|win64]            build (or confirm) the cache (win32 by default)
#   build-libb2-win32.sh [win32|win64] --prefix   print the prefix and exit
set -euo pipefail
arch=win32
case ${1:-} in win32 | win64) arch=$1; shift ;; esac
cache=${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}
[ -n "$cache" ] || { echo "libb2-$arch: neither XDG_CACHE_HOME nor HOME is set" >&2; exit 1; }
prefix=$cache/tamblo/$arch/libb2
[ "${1:-}" = --prefix ] && { echo "$prefix"; exit 0; }

case $arch in
  win32) triple=i686-w64-mingw32 ;;
  win64) triple=x86_64-w64-mingw32 ;;
esac
suite=${TAMBLO_LIBB2_SUITE:-bookworm}
stamp=$prefix/.built-from
say() { echo "libb2-$arch: $*"; }

if [ -f "$stamp" ] && [ -f "$prefix/lib/libb2.a" ] && [ "$(cat "$stamp")" = "$suite" ]; then
  say "built from Debian $suite's source in $prefix"
  exit 0
fi
for tool in apt-get dpkg-source $triple-gcc-posix make; do
  command -v "$tool" >/dev/null || { say "cannot build: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
keyring=
for k in /usr/share/keyrings/debian-archive-keyring.pgp /usr/share/keyrings/debian-archive-keyring.gpg; do
  [ -f "$k" ] && { keyring=$k; break; }
done
[ -n "$keyring" ] || { say "Debian's archive keyring is missing (package debian-archive-keyring)" >&2; exit 1; }

mkdir -p "$cache/tamblo/$arch"
exec 9>"$cache/tamblo/$arch/.lock"
flock 9
work=$(mktemp -d "$cache/tamblo/$arch/libb2-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources" "$work/src"
opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/sources"
      -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
      -o Acquire::Retries=1 -o Acquire::http::Timeout=20 -o APT::Update::Error-Mode=any)
[ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)
cat >"$work/apt/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: $keyring
SOURCES
if ! apt-get "${opts[@]}" -qq update >"$work/log" 2>&1 ||
   ! (cd "$work/src" && apt-get "${opts[@]}" -qq source libb2) >>"$work/log" 2>&1; then
  say "could not get libb2's source package from Debian $suite: $(grep -E '^(E|W):' "$work/log" | head -n 1)" >&2
  exit 1
fi
tree=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name 'libb2-*' | head -n 1)
[ -n "$tree" ] || { say "the source package unpacked to nothing" >&2; exit 1; }
say "building $(basename "$tree") for $triple"

# No OpenMP (its runtime would be one more DLL to ship) and no CPU dispatch
# beyond what the compiler's baseline gives: the leaves run on our own threads.
(
  cd "$tree"
  [ -x configure ] || autoreconf -fi >"$work/autoreconf.log" 2>&1
  CC=$triple-gcc-posix ./configure --host=$triple --prefix="$work/out" --enable-static --disable-shared \
    --disable-openmp --disable-native --enable-fat=no CFLAGS="-O2 -msse2" >"$work/log" 2>&1
  make -j"${JOBS:-4}" >>"$work/log" 2>&1
  make install >>"$work/log" 2>&1
) || { say "build failed; the log:" >&2; tail -n 30 "$work/log" >&2; exit 1; }

rm -rf "$prefix"
mv "$work/out" "$prefix"
sed -i "s|^prefix=.*|prefix=$prefix|" "$prefix/lib/pkgconfig/libb2.pc"
echo "$suite" >"$stamp"
say "built in $prefix"
