#!/usr/bin/env bash
# Installs what is missing, builds, and opens the desktop tool's window.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "nimbrax-detector opens a window, but there is no display here: neither DISPLAY nor" >&2
    echo "WAYLAND_DISPLAY is set. Run scripts/start.sh in a desktop session (or over ssh -X)," >&2
    echo "or use build/bin/nimbrax-cli from a shell." >&2
    exit 1
fi
scripts/install-deps.sh
scripts/build.sh >/dev/null
exec build/bin/nimbrax-detector "$@"
