#!/usr/bin/env bash
# The Debian package from its build to its removal, leaving the machine's
# own packages alone:
#   deb-round-trip.sh BUILD_DIR WORK_DIR JOBS
# `make deb`'s build; lintian with no error and no warning; an install into
# a private root by dpkg (--root) and the installed programs opening an
# archive (the probe lists and extracts it, the window shows its rows); the
# removal leaving the root as it was; and `make install` (BUILD_DIR's
# install, with a prefix of /usr) putting the same files in place.
# BUILD_DIR's tamblo-rarwriter writes the archive. Exit status 77: skipped.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
jobs=${3:-4}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool (scripts/install-deps.sh installs it)"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

find "$work" -mindepth 1 -maxdepth 1 ! -name deb -exec rm -rf {} +
"$source_dir/scripts/build-deb.sh" "$work/deb" "$jobs" >/dev/null
package=$(ls "$work"/deb/tamblo_*_amd64.deb "$work"/deb/tamblo_*_"$(dpkg --print-architecture)".deb 2>/dev/null | head -n1)
[ -f "$package" ] || fail "no package in $work/deb"
echo "package: $(basename "$package"), $(stat -c %s "$package") bytes"

echo "lintian:"
lintian --fail-on error,warning --display-info "$package" || fail "lintian found errors or warnings"

# A root of its own with an empty package database: the package's libraries
# are the machine's, so its dependencies are not looked for there.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root=(dpkg --root="$root" --log=/dev/null --force-depends)
[ "$(id -u)" -eq 0 ] || dpkg_root+=(--force-not-root)
tree() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | LC_ALL=C sort); }
tree >"$work/before"
"${dpkg_root[@]}" -i "$package" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
[ -L "$root/usr/bin/tamblo" ] && [ -f "$root/usr/lib/tamblo/unrar.dll" ] || fail "not installed: $(tree)"

# The installed probe finds the installed module through its own path (the
# link in /usr/bin followed) and reads an archive as the build tree's does.
mkdir -p "$work/source/docs"
printf 'alpha\n' >"$work/source/a.txt"
head -c 70000 /dev/urandom >"$work/source/docs/data.bin"
archive=$work/sample.rar
"$build/bin/tamblo-rarwriter" "$archive" "file:a.txt=@$work/source/a.txt" dir:docs \
  "file:docs/data.bin=@$work/source/docs/data.bin" >/dev/null
"$root/usr/bin/tamblo-probe" list "$archive" >"$work/listed" || fail "the installed tamblo-probe could not list the archive"
"$build/bin/tamblo-probe" list "$archive" | cmp -s - "$work/listed" || fail "the installed probe's listing: $(cat "$work/listed")"
"$root/usr/bin/tamblo-probe" extract "$archive" "$work/extracted" || fail "the installed tamblo-probe could not extract"
diff -r "$work/source" "$work/extracted" || fail "the extracted files differ from the archived ones"

# The installed window program, given the archive on its command line.
if command -v Xvfb >/dev/null; then
  "$source_dir/tests/e2e/run-e2e.sh" "$source_dir/tests/package/installed_window.py" \
    --program "$root/usr/bin/tamblo" --probe "$root/usr/bin/tamblo-probe" --archive "$archive" \
    || fail "the installed program did not show the archive's rows"
else
  echo "SKIPPED: the installed window program (no Xvfb)"
  skipped=1
fi

"${dpkg_root[@]}" --purge tamblo >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --purge"; }
tree | diff "$work/before" - || fail "the removal left the root changed"

# make install's set: the package's files, less what Debian adds (its
# copyright file and changelog) and compresses (the manual pages), and less
# the licence, which the copyright file carries there.
staged=$work/staged
DESTDIR=$staged cmake --install "$build" --prefix /usr >/dev/null
(cd "$staged" && find . ! -type d | grep -vx './usr/share/doc/tamblo/LICENSE' | LC_ALL=C sort) >"$work/installed-set"
dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | sed -e 's/\.gz$//' \
  | grep -v '^./usr/share/doc/tamblo/' | LC_ALL=C sort >"$work/package-set"
diff "$work/installed-set" "$work/package-set" || fail "make install and the package install different files (< make install, > package)"

[ -z "${skipped:-}" ] || exit 77
echo "passed"
