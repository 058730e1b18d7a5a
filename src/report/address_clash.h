#pragma once

#include "protocol/bytes.h"
#include "report/device_report.h"

#include <cstddef>
#include <vector>

// The address-clash rule of every report and of the window's list: a device's IP clashes when
// another listed device reports it too, or when it is one of the PC's addresses. 0.0.0.0 (a
// device waiting for DHCP) is no address and clashes with nothing.
namespace nimbrax::report {

bool SharesAddress(const protocol::Ipv4Address& ip, std::size_t devicesReportingIt);
bool IsPcAddress(const protocol::Ipv4Address& ip,
                 const std::vector<protocol::Ipv4Address>& pcAddresses);

// Whether the IP lies outside the network of the adapter it answered on: such a device is
// reachable only by this tool until it gets an address there. 0.0.0.0 lies in no network, and
// an adapter without a netmask knows none.
bool IsOutsideNetwork(const protocol::Ipv4Address& ip, const protocol::Ipv4Address& adapter,
                      const protocol::Ipv4Address& netmask);

// Whether each device's IP address clashes, by the rule above.
std::vector<bool> AddressConflicts(const std::vector<ReportedDevice>& devices,
                                   const std::vector<protocol::Ipv4Address>& pcAddresses);

} // namespace nimbrax::report
