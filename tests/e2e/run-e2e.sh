#!/usr/bin/env bash
# Runs one end-to-end test script against a private X server and a private
# accessibility bus:  run-e2e.sh SCRIPT.py [ARGS...]
#
# Xvfb picks a free display itself (-displayfd); the session bus and the
# accessibility bus live in a temporary XDG_RUNTIME_DIR; HOME is a fresh
# folder so that no settings, bookmarks or recent files of the machine's
# user reach the program or its file chooser.
set -euo pipefail

script=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/tamblo-e2e.XXXXXX")
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Looked up now: HOME and the XDG folders, where a fetched copy lives, change below.
if fixtures=$("$here/../support/fixture-dir.sh" rar 2>"$work/no-fixtures"); then
  set -- "$@" --fixtures "$fixtures"
else
  set -- "$@" --no-fixtures "$(cat "$work/no-fixtures")"
fi

for tool in Xvfb dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$work/display")"
export GDK_BACKEND=x11
unset NO_AT_BRIDGE GTK_MODULES WAYLAND_DISPLAY
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
export TAMBLO_E2E_WORK="$work"

# Debian's python: another python3 earlier on PATH may lack pyatspi.
dbus-run-session -- /usr/bin/python3 "$script" "$@"
