#!/usr/bin/env bash
# Load RAR as a user sees it, by hand:
#   bench/load-as-user.sh BUILD_DIR [RUNS] [driver options...]
# bench/load-as-user.py drives the real program in the same private session
# as the end-to-end tests (tests/e2e/run-e2e.sh: an X server of 1280x1024 at
# 96 dpi with no window manager, a session bus on which the accessibility bus
# starts as on a desktop session, a fresh HOME). Needs the e2e test tools
# (scripts/install-deps.sh).
set -euo pipefail
build=$(cd "${1:?usage: load-as-user.sh BUILD_DIR [RUNS] [options]}" && pwd)
runs=${2:-3}
shift $(( $# >= 2 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../tests/e2e/run-e2e.sh" "$here/load-as-user.py" --bin "$build/bin" --runs "$runs" "$@"
