#!/usr/bin/env bash
# Rebuilds every built-in sound into assets/Resources/Sounds/. Arguments go to build.py:
# --no-music writes the one-shots only.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps"
exec python3 "$here/build.py" "$@"
