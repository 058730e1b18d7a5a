#pragma once

#include "discovery/device_table.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"
#include "report/mac_clash.h"

#include <string>
#include <utility>
#include <vector>

namespace nimbrax::fleet {

// One found device: the reply, the adapter it answered on and where it came in.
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
    // Another host's reply came for the same MAC: more than one host answers for it, and
    // which one tells the truth cannot be known (the protocol has no authentication).
    bool conflict = false;

    protocol::MacAddress mac() const {
        return protocol::ReadArray<6>(record, {protocol::Traits(family).keyOffset, 6});
    }
};

// Whether two finds of one MAC (on two adapters, or one find and a later one) are answers of
// more than one host, by the report layer's MAC-clash rule.
inline bool AnswersClash(const FoundDevice& first, const FoundDevice& other) {
    const auto source = [](const FoundDevice& device) {
        return report::AnswerSource{device.origin.sender.address, device.origin.interfaceIndex};
    };
    return first.conflict || other.conflict ||
           report::AnswersClash(first.record != other.record, source(first), source(other));
}

} // namespace nimbrax::fleet
