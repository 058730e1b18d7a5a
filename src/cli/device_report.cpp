/*
 * Turns found devices into report entries in the same order; the given vector must outlive them,
 * since they refer to its records.
 */
#include "cli/device_report.h"

namespace nimbrax::cli {

std::vector<protocol::ReportedDevice> Reported(const std::vector<FoundDevice>& devices) {
    std::vector<protocol::ReportedDevice> reported;
    reported.reserve(devices.size());
    for (const FoundDevice& device : devices) {
        reported.push_back({device.adapter, device.family, device.record, device.conflict});
    }
    return reported;
}

} // namespace nimbrax::cli
