#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop tool.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh >/dev/null
if [[ ! -x build/bin/nimbrax-detector ]]; then
    echo "This command builds and opens the nimbrax-detector window; this checkout does not" >&2
    echo "contain the window yet, so only the libraries and tests were built." >&2
    exit 1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "nimbrax-detector is built (build/bin/nimbrax-detector) but there is no display to open" >&2
    echo "its window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Run this on a desktop session," >&2
    echo "or use build/bin/nimbrax-cli from a shell." >&2
    exit 1
fi
exec build/bin/nimbrax-detector "$@"
