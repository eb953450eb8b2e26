#!/usr/bin/env bash
# tamblo-probe.exe copied, with unrar.dll, to a folder no drive letter of the
# prefix reaches: Wine then gives the program a "\\?\unix\..." path, as
# Windows gives one in a folder too long for plain paths, and the module
# must still be found beside it and loaded by that path.
#   probe-outside-drives.sh WINE_RUN STATE PROBE.exe UNRAR.dll LINUX_WRITER
set -euo pipefail
wine_run=$1 state=$2 probe=$3 module=$4 writer=$5
[ -x "$writer" ] || { echo "SKIPPED: no Linux build's tamblo-rarwriter at $writer (make build)"; exit 77; }
mkdir -p "$state/tmp"
outside=$(mktemp -d "${TMPDIR:-/tmp}/tamblo-outside.XXXXXX")
work=$(mktemp -d "$state/tmp/outside.XXXXXX")
trap 'rm -rf "$outside" "$work"' EXIT
case $outside in "$state"/*) echo "the folder for the copy must lie outside the build tree" >&2; exit 1 ;; esac
cp "$probe" "$module" "$outside/"
"$writer" "$work/a.rar" file:inside.txt=hello >/dev/null
listing=$("$wine_run" "$state" "$outside/$(basename "$probe")" list "$work/a.rar" | tr -d '\r')
[ "$listing" = "$(printf '5\t5\tinside.txt')" ] || { echo "listing from outside the drives: '$listing'" >&2; exit 1; }
echo "the probe outside every drive loaded its module and listed the archive"
