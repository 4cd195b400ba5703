#!/usr/bin/env bash
# Builds the score file reader's fuzz target with clang's libFuzzer and runs it.
#   fuzz/run.sh [seconds] [build dir]      default: 600 seconds, build-fuzz
# New inputs go to <build dir>/corpus (seeded from fuzz/corpus); crashes to <build dir>/artifacts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
out="${2:-$root/build-fuzz}"
cxx="${CXX_FUZZ:-clang++-14}"
mkdir -p "$out/corpus" "$out/artifacts"
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" -I"$root/fuzz" \
    "$root/fuzz/score_file_fuzzer.cpp" "$root/src/files/ScoreFile.cpp" "$root/src/files/ScoreFileBase.cpp" \
    "$root/src/files/ScoreFileWide.cpp" "$root/src/sheet/TextTable.cpp" \
    "$root/src/files/TextEncoding.cpp" "$root/src/sheet/Cp932.cpp" "$root/src/sheet/Cp932Table.cpp" \
    "$root/src/sheet/Failure.cpp" \
    -o "$out/score_file_fuzzer"
cp -n "$root"/fuzz/corpus/* "$out/corpus/" 2>/dev/null || true
exec "$out/score_file_fuzzer" "$out/corpus" -artifact_prefix="$out/artifacts/" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1
