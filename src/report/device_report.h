#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One found device as the tools report it: named fields in a fixed order, shared by the
// command line's outputs and the window's list export. Passwords are never values, only
// whether one is set.
namespace nimbrax::report {

struct ReportedDevice {
    std::string adapter; // the adapter address it answered on
    protocol::DeviceFamily family;
    protocol::ByteView record; // the find reply as received
    // Another, different reply came for the same MAC: more than one host answers for it, and
    // which one tells the truth cannot be known (the protocol has no authentication).
    bool macConflict = false;
};

// The keys a report gives beside the device's own fields: the adapter it answered on, and
// whether its address or its MAC clashes (plans read back from a report leave them out).
inline constexpr std::string_view kAdapterKey = "adapter";
inline constexpr std::string_view kIpConflictKey = "ipConflict";
inline constexpr std::string_view kMacConflictKey = "macConflict";

using ReportValue = std::variant<std::string, std::int64_t, bool>;

struct ReportField {
    std::string key;
    ReportValue value;
};

// An erased text (its first two bytes FF FF) reads as empty.
std::vector<ReportField> ReportFields(const ReportedDevice& device);
std::string ReportText(const ReportValue& value);
// One field of the device's find reply as ReportFields gives it, as text (empty when the family
// has no such field): for a caller that needs one field of many devices.
std::string ReportedText(const ReportedDevice& device, std::string_view key);

} // namespace nimbrax::report
