#pragma once

#include "discovery/device_table.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// One found device as the command line reports it: named fields in a fixed order, shared
// by the table, CSV and JSON outputs. Passwords are never values, only whether one is set.
namespace nimbrax::cli {

struct FoundDevice {
    FoundDevice(std::string adapterIp, protocol::DeviceFamily deviceFamily,
                std::vector<protocol::Byte> reply, const discovery::ReplyOrigin& arrival = {})
        : adapter(std::move(adapterIp))
        , family(deviceFamily)
        , record(std::move(reply))
        , origin(arrival) {}

    std::string adapter; // the adapter address it answered on
    protocol::DeviceFamily family;
    std::vector<protocol::Byte> record; // the find reply as received
    discovery::ReplyOrigin origin;      // where it came in: commands for it leave there
};

using FieldValue = std::variant<std::string, std::int64_t, bool>;

struct ReportField {
    std::string key;
    FieldValue value;
};

std::vector<ReportField> ReportFields(const FoundDevice& device);
std::string FieldText(const FieldValue& value);

// Devices that share their IP address with another listed device.
std::vector<bool> AddressConflicts(const std::vector<FoundDevice>& devices);

} // namespace nimbrax::cli
