#!/usr/bin/env bash
# Runs a command on a Wayland compositor of its own, as xvfb-run does on an X server: a headless
# weston with its own runtime directory and socket, ended when the command ends. The command
# gets WAYLAND_DISPLAY and XDG_RUNTIME_DIR, and no DISPLAY, so nothing falls back to X11.
# Without weston it stops with a message and exit status 77, which ctest shows as skipped.
#   weston-run.sh COMMAND [ARGS...]
set -uo pipefail

if ! command -v weston >/dev/null; then
    echo "weston-run: skipped, weston is not installed (scripts/install-deps.sh installs it)" >&2
    exit 77
fi
runtime=$(mktemp -d "${TMPDIR:-/tmp}/nimbrax-weston.XXXXXX") || exit 1
socket=nimbrax-weston-$$
weston_pid=
cleanup() {
    if [[ -n "$weston_pid" ]]; then
        kill "$weston_pid" 2>/dev/null
        wait "$weston_pid" 2>/dev/null
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    --width=1280 --height=1024 --no-config --log="$runtime/weston.log" \
    >"$runtime/weston.out" 2>&1 &
weston_pid=$!
# A loaded machine may take a while; weston ending early is a failure, not a skip. Its own
# helper programs complain on its output when it ends: that output is kept in its directory.
for _ in $(seq 600); do
    [[ -S "$runtime/$socket" ]] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.05
done
if [[ ! -S "$runtime/$socket" ]]; then
    echo "weston-run: weston did not start; its log:" >&2
    cat "$runtime/weston.log" "$runtime/weston.out" >&2
    exit 1
fi

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket
unset DISPLAY
"$@"
status=$?
exit "$status"
