#pragma once

#include "platform/network_interfaces.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrax::diagnosis {

// One adapter as the checks see it.
struct AdapterState {
    std::string name; // the interface, or the text that named no interface
    bool exists = false;
    bool up = false;
    bool carrier = false;
    bool broadcast = false;
    platform::Ipv4 address{}; // 0.0.0.0 without IPv4
    platform::Ipv4 netmask{};

    bool HasIpv4() const { return address != platform::kAnyAddress; }
};

AdapterState StateOf(const platform::Adapter& adapter);

// The adapter an interface name or one of its IPv4 addresses names; one that does not exist
// when none does.
AdapterState FindAdapter(const std::vector<platform::Adapter>& interfaces, std::string_view text);

// Every interface but loopback, in the system's order.
std::vector<AdapterState> NetworkAdapters(const std::vector<platform::Adapter>& interfaces);

// "10.77.0.1/24"
std::string AddressWithPrefix(const AdapterState& adapter);

} // namespace nimbrax::diagnosis
