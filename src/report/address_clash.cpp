/*
 * Finds clashing addresses in two passes: AddressConflicts first parses and counts what the
 * devices report, then tests each address against the counts and the PC's own. The result has one
 * entry per device, in input order.
 */
#include "report/address_clash.h"

#include "protocol/address_rules.h"
#include "protocol/display_format.h"

#include <algorithm>
#include <map>

namespace nimbrax::report {

using protocol::Ipv4Address;

// The count includes the device itself, so 1 is no clash.
bool SharesAddress(const Ipv4Address& ip, std::size_t devicesReportingIt) {
    return devicesReportingIt > 1 && ip != Ipv4Address{};
}

bool IsPcAddress(const Ipv4Address& ip, const std::vector<Ipv4Address>& pcAddresses) {
    return ip != Ipv4Address{} &&
           std::find(pcAddresses.begin(), pcAddresses.end(), ip) != pcAddresses.end();
}

bool IsOutsideNetwork(const Ipv4Address& ip, const Ipv4Address& adapter,
                      const Ipv4Address& netmask) {
    using protocol::AddressNumber;
    return ip != Ipv4Address{} && netmask != Ipv4Address{} &&
           !protocol::SameNetwork(AddressNumber(ip), AddressNumber(adapter),
                                  AddressNumber(netmask));
}

std::vector<bool> AddressConflicts(const std::vector<ReportedDevice>& devices,
                                   const std::vector<Ipv4Address>& pcAddresses) {
    std::map<Ipv4Address, std::size_t> seen;
    std::vector<Ipv4Address> ips;
    for (const ReportedDevice& device : devices) {
        ips.push_back(protocol::ParseIpv4(ReportedText(device, "ip")).value_or(Ipv4Address{}));
        ++seen[ips.back()];
    }
    std::vector<bool> conflicts;
    // Needs the finished counts: if the first and third devices share an address, a single pass
    // would miss the first.
    for (const Ipv4Address& ip : ips) {
        conflicts.push_back(SharesAddress(ip, seen[ip]) || IsPcAddress(ip, pcAddresses));
    }
    return conflicts;
}

} // namespace nimbrax::report
