#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nimbrax::diagnosis {

// Counters of the kernel that move when it drops a reply before any socket sees it. They
// belong to a network namespace: read them from a thread in the tool's namespace.
struct KernelCounters {
    std::uint64_t reversePathFilter = 0;      // TcpExt IPReversePathFilter (/proc/net/netstat)
    std::uint64_t udpReceiveBufferErrors = 0; // Udp RcvbufErrors (/proc/net/snmp)
    std::uint64_t udpInErrors = 0;            // Udp InErrors, RcvbufErrors included
};

// How much each counter rose between two readings.
KernelCounters CounterRise(const KernelCounters& before, const KernelCounters& after);

// Nothing when /proc cannot be read.
std::optional<KernelCounters> ReadKernelCounters();

// A value from /proc/net/netstat or /proc/net/snmp text, where a line "<section>: <names>" is
// followed by "<section>: <values>".
std::optional<std::uint64_t> CounterValue(std::string_view text, std::string_view section,
                                          std::string_view name);

} // namespace nimbrax::diagnosis
