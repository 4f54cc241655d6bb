#!/usr/bin/env bash
# Rebuilds every built-in song into assets/ (and the downloadable ones into tests/fixtures/songs-server/).
# Arguments go to build.py: --no-audio rebuilds charts, music and documents only.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps"
exec python3 "$here/build.py" "$@"
