#!/usr/bin/env bash
# --version and --help answer without a display, so that help2man, packagers and users on a
# console can ask them.
#   version_test.sh BIN_DIR VERSION
set -uo pipefail
bin=$1 version=$2
source "$(dirname "$0")/expect.sh"
without_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>&1; }

for program in nimbrax-detector nimbrax-cli nimbrax-devsim; do
    output=$(without_display "$bin/$program" --version)
    expect "$program --version exit status" 0 "$?"
    expect "$program --version" "$program $version" "$output"
done
output=$(without_display "$bin/nimbrax-detector" --help)
expect "nimbrax-detector --help exit status" 0 "$?"
expect "nimbrax-detector --help first line" "Usage: nimbrax-detector [OPTION]..." "${output%%$'\n'*}"
# Qt's options go on to Qt: without a display the window still explains why it cannot open.
output=$(without_display "$bin/nimbrax-detector" -platform xcb)
expect "nimbrax-detector without a display exit status" 1 "$?"
expect "nimbrax-detector without a display" "nimbrax-detector: there is no display" "${output:0:37}"
output=$(without_display "$bin/nimbrax-cli" --version find --family ub)
expect "nimbrax-cli --version before a command" "nimbrax-cli $version" "$output"

finish
