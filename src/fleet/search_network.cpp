/*
 * Carries the fleet's find and send over to the device search, wording its send failures as text,
 * and lists this PC's IPv4 networks from the system's interfaces.
 */
#include "fleet/search_network.h"

#include "fleet/send_failure.h"

#include <ifaddrs.h>
#include <netinet/in.h>

namespace nimbrax::fleet {

FleetFind SearchNetwork::Find(std::chrono::milliseconds wait) {
    FleetFind find;
    find.devices = m_search.Find(wait, 1);
    for (const FindSendFailure& failure : m_search.sendFailures()) {
        std::string where = failure.adapter.address;
        if (!failure.adapter.interfaceName.empty()) {
            where += " (" + failure.adapter.interfaceName + ")";
        }
        find.sendFailures.push_back(where + ": " + SendFailureText(failure.result));
    }
    return find;
}

discovery::SendResult SearchNetwork::Send(const FoundDevice& device, protocol::ByteView command) {
    return m_search.Send(device, command);
}

namespace {

protocol::Ipv4Address AddressIn(const sockaddr* address) {
    if (address == nullptr || address->sa_family != AF_INET) {
        return {};
    }
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    const auto* bytes = reinterpret_cast<const protocol::Byte*>(&in->sin_addr.s_addr);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

} // namespace

std::vector<protocol::LocalNetwork> PcNetworks() {
    std::vector<protocol::LocalNetwork> networks;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // A failed query looks the same to the caller as a PC without IPv4 addresses: an empty
        // list.
        return networks;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is tested before the
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        networks.push_back({AddressIn(entry->ifa_addr), AddressIn(entry->ifa_netmask)});
    }
    freeifaddrs(list);
    return networks;
}

std::vector<protocol::LocalNetwork> SearchNetwork::LocalNetworks() {
    return PcNetworks();
}

} // namespace nimbrax::fleet
