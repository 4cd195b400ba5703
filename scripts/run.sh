#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default -DSTRIKEPAD_BUILD_TESTS=OFF -DSTRIKEPAD_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default --target strikepad
exec build/src/strikepad "$@"
