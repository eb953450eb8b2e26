#!/usr/bin/env bash
# Runs one Windows program of the cross build under Wine, for ctest (CMake's
# cross-compiling emulator) and for scripts:
#   wine-run.sh STATE_DIR PROGRAM.exe [ARGS...]
#
# The prefix is private to the build (STATE_DIR/prefix, made once under a
# lock). Its drives reach only what tests need, never the whole machine:
#   C:  Wine's own drive_c          D:  the build tree (STATE_DIR/..)
#   S:  the source tree             F:  the real-archive fixtures, when found
#   T:  a scratch folder (TEMP/TMP)
# The default Z: (all of /) and the links from the Wine user's folders into
# $HOME are removed. Wine links COM and LPT ports (and so AUX and PRN) to
# the machine's serial and parallel devices again whenever its server
# starts, so every run is made in a mount namespace of its own where those
# devices are /dev/null, and the links are removed before each run as well.
# Arguments that are paths under a mapped folder are passed as that
# drive's path.
# Every run is bounded: TAMBLO_WINE_TIMEOUT seconds (default 600).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 STATE_DIR PROGRAM [ARGS...]" >&2; exit 2; }
state=$(mkdir -p "$1" && cd "$1" && pwd)
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=$(cd "$state/.." && pwd)
fixtures=$("$source_dir/tests/support/fixture-dir.sh" rar 2>/dev/null || true)
fixtures_root=${fixtures:+$(dirname "$fixtures")}
prefix=$state/prefix
scratch=$state/tmp
timeout=${TAMBLO_WINE_TIMEOUT:-600}

# The build says which Wine its programs need (STATE_DIR/arch, written by
# CMake): the 64-bit build's prefix is a 64-bit one, run by Wine's 64-bit
# loader; the 32-bit build's stays a 32-bit one.
arch=$(cat "$state/arch" 2>/dev/null || echo win32)
case $arch in
  win64) wine=/usr/lib/wine/wine64; export WINELOADER=$wine ;;
  *) arch=win32 wine=wine ;;
esac
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEARCH=$arch
# No Mono or Gecko installer dialogs, no desktop integration.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY

# Runs a command with the machine's ports out of reach (as root; otherwise as is).
isolated() {
  if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
    unshare --mount -- sh -c 'for d in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/lp* /dev/parport*; do
        [ -e "$d" ] && mount --bind /dev/null "$d"; done; exec "$@"' sh "$@"
  else
    "$@"
  fi
}

map_drives() {
  local devices=$prefix/dosdevices
  find "$devices" -mindepth 1 -maxdepth 1 ! -name 'c:' -exec rm -f {} +
  ln -sfn "$build_dir" "$devices/d:"
  ln -sfn "$source_dir" "$devices/s:"
  mkdir -p "$scratch"
  ln -sfn "$scratch" "$devices/t:"
  [ -n "$fixtures_root" ] && ln -sfn "$fixtures_root" "$devices/f:"
  # The Wine user's Desktop, Documents and such point into $HOME: make them plain folders.
  local user
  for user in "$prefix/drive_c/users"/*; do
    find "$user" -maxdepth 1 -type l -exec sh -c 'rm -f "$1" && mkdir -p "$1"' _ {} \;
  done
}

if [ ! -f "$prefix/.tamblo-ready" ]; then
  exec 9>"$state/.lock"
  flock 9
  if [ ! -f "$prefix/.tamblo-ready" ]; then
    rm -rf "$prefix"
    isolated timeout -k 10 300 "$wine" wineboot.exe -i >"$state/wineboot.log" 2>&1 || { echo "wine-run: wineboot failed, see $state/wineboot.log" >&2; exit 1; }
    timeout -k 10 60 wineserver -w || true
    map_drives
    touch "$prefix/.tamblo-ready"
  fi
  exec 9>&-
fi
# Wine puts the port links back when it starts a fresh server: take them out
# again before every run (the drives are ours and stay).
rm -f "$prefix"/dosdevices/com* "$prefix"/dosdevices/lpt* "$prefix"/dosdevices/z: 2>/dev/null || true

to_windows() {
  local path=$1 unix drive
  for pair in "$build_dir:D:" "$source_dir:S:" "$scratch:T:" ${fixtures_root:+"$fixtures_root:F:"}; do
    unix=${pair%:?:}
    drive=${pair##"$unix":}
    if [ "$path" = "$unix" ] || [ "${path#"$unix"/}" != "$path" ]; then
      local rest=${path#"$unix"}
      printf '%s\\%s' "$drive" "$(printf '%s' "${rest#/}" | tr '/' '\\')"
      return
    fi
  done
  printf '%s' "$path"
}

program=$(to_windows "$(realpath -m "$1")")
shift
args=()
for a in "$@"; do
  case $a in
    /*) args+=("$(to_windows "$a")") ;;
    --*=/*) args+=("${a%%=*}=$(to_windows "${a#*=}")") ;;
    *) args+=("$a") ;;
  esac
done
export TEMP='T:\' TMP='T:\'
[ -n "$fixtures" ] && export TAMBLO_FIXTURES="F:\\$(basename "$fixtures")"
[ -d "${fixtures_root:-}/rar-more" ] && export TAMBLO_MORE_FIXTURES='F:\rar-more'
[ -d "${fixtures_root:-}/rar-old" ] && export TAMBLO_OLD_FIXTURES='F:\rar-old'
# A caller's folder under a mapped one stays the current folder (relative
# paths then mean the same); from anywhere else the program starts in T:.
[ "$(to_windows "$PWD")" != "$PWD" ] || cd "$scratch"
# Now and then Wine fails on its own: its loader dies of SIGSEGV while a
# program that has finished is being torn down (its results already
# printed), or a start races a server that is shutting down and cannot
# connect to it (the program never ran). A crash of the Windows program
# itself ends with its exception code, never with a Unix signal, so only
# these are retried, once; the first attempt's output is dropped so that
# listings and results are not doubled.
out=$(mktemp "$state/run.XXXXXX")
trap 'rm -f "$out" "$out.err"' EXIT
for attempt in 1 2; do
  status=0
  isolated timeout -k 10 "$timeout" "$wine" "$program" "${args[@]}" >"$out" 2>"$out.err" || status=$?
  [ "$attempt" -eq 1 ] && [ "$status" -ne 0 ] || break
  if [ "$status" -eq 139 ]; then
    echo "wine-run: Wine itself crashed (SIGSEGV) running $program; running it once more" >&2
  elif grep -q "a wine server seems to be running, but I cannot connect to it" "$out.err"; then
    echo "wine-run: Wine could not reach its server to start $program; starting it once more" >&2
  else
    break
  fi
done
cat "$out"
cat "$out.err" >&2
exit "$status"
