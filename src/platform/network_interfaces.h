#pragma once

#include "platform/ipv4.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrax::platform {

// One network interface as the system reports it; plain data for the adapter list to format.
struct Adapter {
    std::string name; // "eth0"
    unsigned index = 0;
    unsigned flags = 0;                        // IFF_UP, IFF_LOOPBACK, ...
    Ipv4 address{};                            // its first IPv4 address; 0.0.0.0 when it has none
    Ipv4 netmask{};                            // of that address
    std::vector<std::uint8_t> hardwareAddress; // as many bytes as the system reports
};

// Every interface in the system's order. Nothing when the query fails.
std::optional<std::vector<Adapter>> QueryAdapters();

// The interface holding the IPv4 address, first or secondary (alias labels included): the
// one named preferredName when it does, else the first that does.
std::optional<unsigned> InterfaceIndexOf(const Ipv4& address, std::string_view preferredName = {});

// The name of the interface with this index; nothing when there is none (it was deleted).
std::optional<std::string> InterfaceNameOf(unsigned index);

} // namespace nimbrax::platform
