#!/usr/bin/env bash
# Simulated devices of all four families behind a virtual adapter, and the window opened on
# that adapter: the whole job without hardware. Needs root for the virtual network.
#
#   sudo scripts/demo.sh [DEVICES_PER_FAMILY]     (default 5)
#
# The virtual adapter nxdemo0 (10.77.0.1/24) stays in this machine's network; the devices
# live in the network namespace nimbrax-demo behind it. Everything is removed on exit. The
# window uses a profile of its own, so the adapter you remember is left alone. Without a
# display the command-line tool lists the devices instead.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-5}"

if [[ $(id -u) -ne 0 ]]; then
    echo "demo: the virtual network needs root: sudo $0" >&2
    exit 2
fi
scripts/install-deps.sh
scripts/build.sh >/dev/null

ns=nimbrax-demo
remove_network() {
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
    ip link delete nxdemo0 2>/dev/null || true
    ip netns delete "$ns" 2>/dev/null || true
}
remove_network # left over from a demo that was killed
profile=$(mktemp -d)
trap 'remove_network; rm -rf "$profile"' EXIT

ip netns add "$ns"
ip link add nxdemo0 type veth peer name nxdev0 netns "$ns"
ip addr add 10.77.0.1/24 dev nxdemo0
ip link set nxdemo0 up
ip -n "$ns" addr add 10.77.0.2/24 dev nxdev0
ip -n "$ns" link set nxdev0 up
ip -n "$ns" link set lo up
ip netns exec "$ns" build/bin/nimbrax-devsim --interface nxdev0 --family server,ub,ub3,quin \
    --count "$count" --jitter 200 >/dev/null &
sleep 0.5

echo "demo: $count simulated devices per family behind adapter nxdemo0 (10.77.0.1)."
echo "demo: I/O devices answer to the password pw-<index>, e.g. pw-0; see README."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "demo: no display, so here is what nimbrax-cli finds on that adapter:"
    for family in server ub ub3 quin; do
        build/bin/nimbrax-cli find --family "$family" --adapter nxdemo0 --wait 1000
    done
    exit 0
fi

mkdir -p "$profile/Torvane_NimbraxDetector"
printf '[TVNXDetector]\nAdapterIP=10.77.0.1\n' >"$profile/Torvane_NimbraxDetector/nimbrax-detector.conf"
chmod -R a+rwX "$profile"
window=(env XDG_CONFIG_HOME="$profile" build/bin/nimbrax-detector)
if [[ -n "${SUDO_USER:-}" && "$SUDO_USER" != root ]]; then
    # The window belongs on the desktop of the user who asked for the demo.
    window=(runuser -u "$SUDO_USER" -- env DISPLAY="${DISPLAY:-}"
        WAYLAND_DISPLAY="${WAYLAND_DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-}"
        XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-}" "${window[@]:1}")
fi
echo "demo: opening the window; close it to end the demo."
"${window[@]}"
