#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <optional>

// The addresses a device reported for its interfaces, as the form shows them.
namespace nimbrax::editor {

struct Addressing {
    protocol::Ipv4Address ip{};
    protocol::Ipv4Address netmask{};
    protocol::Ipv4Address gateway{};
};

// Empty when the bytes are not a record of the family.
std::optional<Addressing> WiredAddressing(protocol::DeviceFamily family, protocol::ByteView record);
// Only the UB3 and UB Quin families have a Wi-Fi interface; empty for the others.
std::optional<Addressing> WifiAddressing(protocol::DeviceFamily family, protocol::ByteView record);

} // namespace nimbrax::editor
