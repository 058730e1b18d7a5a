#!/usr/bin/env bash
# Runs a command in a throw-away network test bed and always removes the bed afterwards.
#
#   tests/lan/testbed.sh COMMAND [ARGS...]
#
# Three network namespaces joined by veth pairs:
#   tool  nxa1 10.77.0.1/24  <->  lan1  nxd1 10.77.0.2/24   (first adapter and its devices)
#   tool  nxa2 10.88.0.1/24  <->  lan2  nxd2 10.88.0.2/24   (second adapter and its devices)
# lan2 routes 10.77.0.0/24 through the tool's second adapter. COMMAND runs inside the tool
# namespace with these variables set:
#   NIMBRAX_NS_TOOL NIMBRAX_NS_LAN1 NIMBRAX_NS_LAN2          namespace names (ip netns exec ...)
#   NIMBRAX_TOOL_IF1 NIMBRAX_TOOL_IP1 NIMBRAX_DEVICE_IF1 NIMBRAX_DEVICE_IP1
#   NIMBRAX_TOOL_IF2 NIMBRAX_TOOL_IP2 NIMBRAX_DEVICE_IF2 NIMBRAX_DEVICE_IP2
#   NIMBRAX_HOST_NETNS                                       the namespace the bed was made
#                                                            from, as a path to setns(2) into
#                                                            (host-wide sysctls are written
#                                                            there only)
# Names are unique per run, so several beds can exist at once. Needs root (CAP_SYS_ADMIN and
# CAP_NET_ADMIN). Exits with COMMAND's status, 77 when not run as root (ctest counts the test
# as skipped), or 2 when the bed cannot be made.
set -euo pipefail

if [[ $# -eq 0 ]]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

# Listing a test executable's tests (ctest does it to register them) needs no bed.
if [[ " $* " == *" --gtest_list_tests "* ]]; then
    exec "$@"
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "testbed: skipped: network namespaces need root (CAP_SYS_ADMIN and CAP_NET_ADMIN);" \
        "run the LAN tests as root, as CI does" >&2
    exit 77
fi

prefix="nx$$-$RANDOM"
tool="$prefix-tool"
lan1="$prefix-lan1"
lan2="$prefix-lan2"
created=()

cleanup() {
    local ns pid
    for ns in "${created[@]}"; do
        # Whatever the command left running in the bed (a simulator, say) ends with it.
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            kill -KILL "$pid" 2>/dev/null || true
        done
        ip netns delete "$ns" 2>/dev/null || true
    done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "testbed: cannot create the network test bed: $1" >&2
    exit 2
}

for ns in "$tool" "$lan1" "$lan2"; do
    error=$(ip netns add "$ns" 2>&1) || fail "ip netns add $ns: $error"
    created+=("$ns")
    ip -n "$ns" link set lo up
done

# link_up NAMESPACE INTERFACE: waits until the kernel reports the link up. The end brought up
# first gets its carrier from its peer and starts sending only when the kernel's link watcher
# gets to it, later when other beds come and go: until then it drops what is sent on it.
link_up() {
    local tries
    for ((tries = 0; tries < 1000; tries++)); do
        [[ $(ip -n "$1" -br link show dev "$2" 2>/dev/null) == *" UP "* ]] && return 0
        sleep 0.01
    done
    fail "$2 in $1 did not come up"
}

join() { # tool-side name, tool address, lan namespace, lan-side name, lan address
    local error
    error=$(ip link add "$1" netns "$tool" type veth peer name "$4" netns "$3" 2>&1) ||
        fail "ip link add $1: $error"
    ip -n "$tool" addr add "$2/24" dev "$1"
    ip -n "$3" addr add "$5/24" dev "$4"
    ip -n "$tool" link set "$1" up
    ip -n "$3" link set "$4" up
    link_up "$tool" "$1"
    link_up "$3" "$4"
}
join nxa1 10.77.0.1 "$lan1" nxd1 10.77.0.2
join nxa2 10.88.0.1 "$lan2" nxd2 10.88.0.2
ip -n "$lan2" route add 10.77.0.0/24 via 10.88.0.1

export NIMBRAX_NS_TOOL="$tool" NIMBRAX_NS_LAN1="$lan1" NIMBRAX_NS_LAN2="$lan2"
export NIMBRAX_HOST_NETNS="/proc/$$/ns/net"
export NIMBRAX_TOOL_IF1=nxa1 NIMBRAX_TOOL_IP1=10.77.0.1 NIMBRAX_DEVICE_IF1=nxd1 NIMBRAX_DEVICE_IP1=10.77.0.2
export NIMBRAX_TOOL_IF2=nxa2 NIMBRAX_TOOL_IP2=10.88.0.1 NIMBRAX_DEVICE_IF2=nxd2 NIMBRAX_DEVICE_IP2=10.88.0.2

status=0
ip netns exec "$tool" "$@" || status=$?
exit "$status"
