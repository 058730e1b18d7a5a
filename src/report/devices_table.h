#pragma once

#include "protocol/bytes.h"
#include "report/device_report.h"

#include <string>
#include <vector>

namespace nimbrax::report {

// The devices as aligned columns for a person at a terminal: a number, the family, the fields
// the field table lists, then the adapter; a clashing IP and a MAC with several answers are
// marked. Control characters are escaped; ends with a newline.
std::string DevicesTable(const std::vector<ReportedDevice>& devices,
                         const std::vector<protocol::Ipv4Address>& pcAddresses);

} // namespace nimbrax::report
