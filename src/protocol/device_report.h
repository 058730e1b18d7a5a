#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// One found device as the tools report it: named fields in a fixed order, shared by the
// command line's outputs and the window's list export. Passwords are never values, only
// whether one is set.
namespace nimbrax::protocol {

struct ReportedDevice {
    std::string adapter; // the adapter address it answered on
    DeviceFamily family;
    ByteView record; // the find reply as received
};

using ReportValue = std::variant<std::string, std::int64_t, bool>;

struct ReportField {
    std::string key;
    ReportValue value;
};

std::vector<ReportField> ReportFields(const ReportedDevice& device);
std::string ReportText(const ReportValue& value);

// Devices that share their IP address with another listed device.
std::vector<bool> AddressConflicts(const std::vector<ReportedDevice>& devices);

// Every field of every device, one line each after a line of field names, then whether the
// device's IP address clashes; nothing at all for no devices. Cells holding a comma, a quote
// or a line break are quoted.
std::string DevicesCsv(const std::vector<ReportedDevice>& devices);

} // namespace nimbrax::protocol
