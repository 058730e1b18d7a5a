#pragma once

#include "protocol/bytes.h"
#include "report/device_report.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nimbrax::report {

// The devices as a JSON array of objects, one member per field, then ipConflict and
// macConflict. Written out it ends with a newline; control characters in texts are \u escapes,
// bytes that are not UTF-8 are replaced.
nlohmann::ordered_json DevicesJsonArray(const std::vector<ReportedDevice>& devices,
                                        const std::vector<protocol::Ipv4Address>& pcAddresses);
// The same written out, as `find --json` prints it.
std::string DevicesJson(const std::vector<ReportedDevice>& devices,
                        const std::vector<protocol::Ipv4Address>& pcAddresses);

} // namespace nimbrax::report
