#!/usr/bin/env bash
# The accessibility round trip during Extract All, by hand:
#   bench/a11y-during-extract.sh BUILD_DIR [RUNS] [--size 3G]
# Runs bench/a11y-during-extract.py in the end-to-end tests' private session
# (tests/e2e/run-e2e.sh). Needs the e2e test tools (scripts/install-deps.sh)
# and room for the extracted entry in the temporary folder.
set -euo pipefail
build=$(cd "${1:?usage: a11y-during-extract.sh BUILD_DIR [RUNS] [--size SIZE]}" && pwd)
runs=${2:-3}
shift $(( $# >= 2 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../tests/e2e/run-e2e.sh" "$here/a11y-during-extract.py" --bin "$build/bin" --artifacts "$build/artifacts" \
  --runs "$runs" "$@"
