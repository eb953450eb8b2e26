#!/usr/bin/env bash
# tamblo-probe.exe under Wine extracts every real archive of one fixture
# folder to the same bytes as the Linux build's probe:
#   probe-same-bytes.sh WINE_RUN STATE PROBE.exe LINUX_PROBE rar|rar-more|rar-old
# For each archive (a volume set once, from its first volume) both extract
# into folders of their own and must agree on every regular file, byte for
# byte, and on the folders. Symbolic links are the one difference allowed:
# where the system makes none for this process (Wine, Windows without the
# privilege) the Windows build refuses them as unsafe, so a link on the
# Linux side may be missing on the Windows side and the probe's exit
# status may then differ. Skips (77) with the reason when the fixtures or
# the Linux build are not there.
set -euo pipefail
wine_run=$1 state=$2 probe=$3 linux_probe=$4 kind=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=$("$here/../support/fixture-dir.sh" "$kind" 2>&1) || { echo "SKIPPED: $dir"; exit 77; }
[ -d "$dir" ] || { echo "SKIPPED: no fixtures in $dir"; exit 77; }
[ -x "$linux_probe" ] || { echo "SKIPPED: no Linux build's probe at $linux_probe to compare with (make build)"; exit 77; }
mkdir -p "$state/tmp"
work=$(mktemp -d "$state/tmp/same-bytes-$kind.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Only the first volume of a set: the probe opens the whole set from any one.
later_volume() {
  case $1 in
    *.part0*[2-9].rar | *.part*[1-9][0-9].rar | *.part[2-9].rar | *.part[1-9]*[0-9].rar) return 0 ;;
    *.r[0-9][0-9]) return 0 ;;
  esac
  return 1
}

# path, type and (for files) content hash of everything below $1; links listed on their own.
tree() {
  (cd "$1" && find . -mindepth 1 \( -type f -printf '%y %p ' -exec sh -c 'sha256sum <"$1" | cut -d" " -f1' _ {} \; \) -o \
     \( -type d -printf '%y %p\n' \) | sort)
}
links() { (cd "$1" && find . -mindepth 1 -type l | sort); }

checked=0 failed=0
for archive in "$dir"/*; do
  [ -f "$archive" ] || continue
  later_volume "$archive" && continue
  name=$(basename "$archive")
  linux=$work/linux/$name windows=$work/windows/$name
  mkdir -p "$linux" "$windows"
  set +e
  timeout 120 "$linux_probe" extract "$archive" "$linux" >/dev/null 2>"$work/linux.err"
  linux_rc=$?
  TAMBLO_WINE_TIMEOUT=120 "$wine_run" "$state" "$probe" extract "$archive" "$windows" >/dev/null 2>"$work/windows.err"
  windows_rc=$?
  set -e
  checked=$((checked + 1))
  problem=
  if [ "$(tree "$linux")" != "$(tree "$windows")" ]; then
    problem="the trees differ:
$(diff <(tree "$linux") <(tree "$windows") | head -n 20)"
  elif [ "$linux_rc" != "$windows_rc" ] && [ -z "$(links "$linux")" ]; then
    problem="exit status $linux_rc on Linux, $windows_rc on Windows:
$(cat "$work/linux.err" "$work/windows.err")"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem"
    failed=$((failed + 1))
  fi
  rm -rf "$linux" "$windows"
done
[ "$checked" -gt 0 ] || { echo "SKIPPED: no archive in $dir"; exit 77; }
echo "$checked archives of $dir, $failed differing"
[ "$failed" -eq 0 ]
