#pragma once

#include "protocol/build_result.h"
#include "protocol/device_settings.h"
#include "protocol/message_fields.h"
#include "protocol/ub334_protocol.h"

#include <algorithm>
#include <string_view>

// The I/O families' settings structs as the keyed settings the field table encodes: what the
// builders of ub_protocol.h and ub334_protocol.h go through.
namespace nimbrax::protocol {

// The fields of bytes 0-127 (the UB3 and UB Quin name as UTF-8 by the family's row).
DeviceSettings KeyedSettings(DeviceFamily family, const UbSettings& settings);
// The same and the Wi-Fi fields; the group for UB Quin only (no group: nothing chosen).
DeviceSettings KeyedSettings(DeviceFamily family, const Ub334Settings& settings);
// What a password command carries: the device's MAC and the new password as typed.
DeviceSettings PassSettings(DeviceFamily family, const MacAddress& mac,
                            std::string_view newPassword);

// An encoded command as the builders return it, a refusal named by its text field.
template <typename Packet> BuildResult<Packet> PacketOf(const Encoded& encoded) {
    if (!encoded) {
        const auto field = encoded.refused ? TextFieldOf(encoded.refused->key) : std::nullopt;
        return {std::nullopt, field.value_or(TextField::Name)};
    }
    Packet packet{};
    std::copy_n(encoded.bytes->begin(), std::min(packet.size(), encoded.bytes->size()),
                packet.begin());
    return {packet};
}

} // namespace nimbrax::protocol
