#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time over its corpus.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 20)
# New inputs go to build-fuzz/found/<target>; tests/fuzz/corpus/<target> is only read.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DNIMBRAX_FUZZ=ON -DNIMBRAX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-fuzz -j "$(nproc)"
for target in fuzz_datagrams fuzz_builders; do
    found="build-fuzz/found/$target"
    mkdir -p "$found"
    echo "== $target: ${seconds}s" >&2
    "build-fuzz/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
        "$found" "tests/fuzz/corpus/$target" 2>&1 | tail -n 12
done
