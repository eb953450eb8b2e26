#!/usr/bin/env bash
# Builds the Debian package from this source tree:
#   build-deb.sh OUT_DIR [JOBS]
# dpkg-buildpackage works in place and leaves what it makes in the parent
# folder, so the sources (without build folders) are copied into
# OUT_DIR/tamblo-VERSION first: the checkout stays clean, its parent is
# never written to, and the package, its debugging symbols, .buildinfo and
# .changes end up in OUT_DIR. An earlier copy is replaced, so every package
# is built from the sources as they are now.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [JOBS]" >&2; exit 2; }
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
tree=$out/tamblo-$version

rm -rf "$tree"
mkdir -p "$tree"
# The top folder's build trees and caches are left out (.gitignore's list).
tar -C "$source_dir" --exclude='./build*' --exclude='./.cache' --exclude='./.git' \
    --exclude='__pycache__' --exclude='*.pyc' -cf - . | tar -C "$tree" -xf -
rm -f "$out"/tamblo_"$version"_*.{deb,buildinfo,changes} "$out"/tamblo-dbgsym_"$version"_*.deb
(cd "$tree" && dpkg-buildpackage -b -us -uc -j"$jobs") >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log" >&2
  echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
ls "$out"/tamblo_"$version"_*.deb
