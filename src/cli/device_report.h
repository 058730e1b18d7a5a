#pragma once

#include "discovery/device_table.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"
#include "protocol/device_report.h"

#include <string>
#include <utility>
#include <vector>

namespace nimbrax::cli {

// One found device as the command line holds it: the reply, the adapter it answered on and
// where it came in.
struct FoundDevice {
    FoundDevice(std::string adapterIp, protocol::DeviceFamily deviceFamily,
                std::vector<protocol::Byte> reply, const discovery::ReplyOrigin& arrival = {},
                bool otherAnswers = false)
        : adapter(std::move(adapterIp))
        , family(deviceFamily)
        , record(std::move(reply))
        , origin(arrival)
        , conflict(otherAnswers) {}

    std::string adapter; // the adapter address it answered on
    protocol::DeviceFamily family;
    std::vector<protocol::Byte> record; // the find reply as received
    discovery::ReplyOrigin origin;      // where it came in: commands for it leave there
    // Another, different reply came for the same MAC: more than one host answers for it, and
    // which one tells the truth cannot be known (the protocol has no authentication).
    bool conflict = false;
};

// The devices as the reports read them; they refer to the devices' records.
std::vector<protocol::ReportedDevice> Reported(const std::vector<FoundDevice>& devices);

} // namespace nimbrax::cli
