#!/usr/bin/env bash
# Load RAR as a user sees it, by hand:
#   bench/load-as-user.sh BUILD_DIR [RUNS] [driver options...]
# A private X server (1280x1024, 96 dpi, no window manager), a private
# session bus on which the accessibility bus starts as on a desktop session,
# and bench/load-as-user.py driving the real program. Needs the e2e test
# tools (scripts/install-deps.sh).
set -euo pipefail
build=$(cd "${1:?usage: load-as-user.sh BUILD_DIR [RUNS] [options]}" && pwd)
runs=${2:-3}
shift $(( $# >= 2 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tamblo-user-bench.XXXXXX")
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$work/display")"
export GDK_BACKEND=x11
unset NO_AT_BRIDGE GTK_MODULES WAYLAND_DISPLAY
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

dbus-run-session -- /usr/bin/python3 "$here/load-as-user.py" --bin "$build/bin" --work "$work" --runs "$runs" "$@"
