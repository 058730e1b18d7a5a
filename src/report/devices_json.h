#pragma once

#include "protocol/bytes.h"
#include "report/device_report.h"

#include <string>
#include <vector>

namespace nimbrax::report {

// The devices as a JSON array of objects, one member per field, then ipConflict and
// macConflict; ends with a newline. Control characters in texts are \u escapes, bytes that are
// not UTF-8 are replaced.
std::string DevicesJson(const std::vector<ReportedDevice>& devices,
                        const std::vector<protocol::Ipv4Address>& pcAddresses);

} // namespace nimbrax::report
