#pragma once

#include "fleet/found_device.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"
#include "protocol/device_report.h"

#include <vector>

namespace nimbrax::cli {

// One found device as the command line holds it: the reply, the adapter it answered on and
// where it came in.
using FoundDevice = fleet::FoundDevice;

// The devices as the reports read them; they refer to the devices' records.
std::vector<protocol::ReportedDevice> Reported(const std::vector<FoundDevice>& devices);

} // namespace nimbrax::cli
