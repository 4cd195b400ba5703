#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs every test with ctest.
# With --asan it then also builds into build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

cmake --preset default -DSTRIKEPAD_BUILD_TESTS=ON -DSTRIKEPAD_BUILD_BENCH=ON
cmake --build --preset default -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --preset default -j "$jobs"

if [ "${1:-}" = "--asan" ]; then
    cmake --preset asan
    cmake --build --preset asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        QT_QPA_PLATFORM=offscreen ctest --preset asan -j "$jobs"
fi
