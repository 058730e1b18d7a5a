#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <optional>
#include <string>

namespace nimbrax::editor {

// What a write to an I/O device takes from its find reply: who it is and its password.
struct IoDevice {
    protocol::MacAddress mac{};
    protocol::MacAddress wifiMac{}; // UB3 and UB Quin only
    std::string password;           // as display text: what the user must type
    std::string passwordBytes;      // as the device reported it: what a set command echoes
};

// Nothing when the bytes are not a find reply of the I/O family.
std::optional<IoDevice> IoDeviceOf(protocol::DeviceFamily family, protocol::ByteView record);

} // namespace nimbrax::editor
