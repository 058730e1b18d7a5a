#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh                  -> build/        (binaries in build/bin/)
#   scripts/build.sh --sanitize address -> build-asan/ (ASan + UBSan)
#   scripts/build.sh --sanitize thread  -> build-tsan/ (TSan, core only: Qt itself is not instrumented)
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=""
if [[ "${1:-}" == "--sanitize" ]]; then
    sanitize="${2:?--sanitize needs address or thread}"
fi

# Warnings fail developer and CI builds; a user's or packager's build only shows them.
extra=(-DNIMBRAX_WERROR=ON)
case "$sanitize" in
    "") dir=build ;;
    address) dir=build-asan; extra+=(-DNIMBRAX_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug) ;;
    thread) dir=build-tsan; extra+=(-DNIMBRAX_SANITIZE=thread -DNIMBRAX_WITH_GUI=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
    *) echo "unknown sanitizer: $sanitize (use address or thread)" >&2; exit 2 ;;
esac

# Rebuilds of other trees (sanitizers, worktrees) reuse what was compiled once.
if command -v ccache >/dev/null; then
    extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
