#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh                     plain build
#   scripts/test.sh --sanitize address  ASan + UBSan build
#   scripts/test.sh --sanitize thread   TSan build of the core
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
dir=$(scripts/build.sh "$@" | tail -n 1)
export QT_QPA_PLATFORM=offscreen
# Most tests spend their time in the devices' and the tool's prescribed waits, not on the
# processor: three at a time per processor keep it busy (NIMBRAX_TEST_JOBS overrides).
ctest --test-dir "$dir" --output-on-failure -j "${NIMBRAX_TEST_JOBS:-$(($(nproc) * 3))}"
