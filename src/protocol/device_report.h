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
    // Another, different reply came for the same MAC: more than one host answers for it, and
    // which one tells the truth cannot be known (the protocol has no authentication).
    bool macConflict = false;
};

using ReportValue = std::variant<std::string, std::int64_t, bool>;

struct ReportField {
    std::string key;
    ReportValue value;
};

// An erased text (its first two bytes FF FF) reads as empty.
std::vector<ReportField> ReportFields(const ReportedDevice& device);
std::string ReportText(const ReportValue& value);

// The address-clash rule of every report and of the window's list: a device's IP clashes when
// another listed device reports it too, or when it is one of the PC's addresses. 0.0.0.0 (a
// device waiting for DHCP) is no address and clashes with nothing.
bool SharesAddress(const Ipv4Address& ip, std::size_t devicesReportingIt);
bool IsPcAddress(const Ipv4Address& ip, const std::vector<Ipv4Address>& pcAddresses);

// Whether each device's IP address clashes, by the rule above.
std::vector<bool> AddressConflicts(const std::vector<ReportedDevice>& devices,
                                   const std::vector<Ipv4Address>& pcAddresses);

// Every field of every device, one line each after a line of field names (every family's
// fields when the devices are of several), then whether the device's IP address clashes and
// whether more than one host answers for its MAC; nothing at all for no devices. Control
// characters in texts are escaped (see EscapeControls); cells holding a comma or a quote are
// quoted. A text cell that a spreadsheet program would run as a formula (one beginning with =,
// +, -, @, a tab or a carriage return) or that begins with a ' begins with a ' more; numbers
// stay numbers.
std::string DevicesCsv(const std::vector<ReportedDevice>& devices,
                       const std::vector<Ipv4Address>& pcAddresses);

} // namespace nimbrax::protocol
