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

// Whether each device's IP address clashes, by the rule above.
std::vector<bool> AddressConflicts(const std::vector<ReportedDevice>& devices,
                                   const std::vector<protocol::Ipv4Address>& pcAddresses);

} // namespace nimbrax::report
