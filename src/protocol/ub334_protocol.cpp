/*
 * Makes and reads the 334-byte datagrams of UB3 and UB Quin. Outgoing settings are first turned
 * into keyed settings, then encoded by EncodeMessage and handed to PacketOf as a fixed-size
 * packet; incoming bytes become a record only after matching the find reply layout.
 */
#include "protocol/ub334_protocol.h"

#include "protocol/message_layout.h"
#include "protocol/ub_settings.h"

#include <algorithm>

namespace nimbrax::protocol {

Ub334Packet MakeUb334Command(std::string_view tag) {
    // The braces zero the packet, which the bytes after the tag rely on.
    Ub334Packet packet{};
    WriteBytes(packet, ub_layout::kTag, tag);
    return packet;
}

std::optional<Ub334Record> ParseUb334Record(ByteView datagram) {
    // UB3 and UB Quin replies share one layout.
    if (!Matches(DeviceFamily::UB3, Message::FindReply, datagram)) {
        return std::nullopt;
    }
    return RecordFrom<Ub334Record>(datagram);
}

BuildResult<Ub334Packet> BuildUb334SetCommand(DeviceFamily family, const Ub334Settings& settings,
                                              const CodePage& codePage) {
    return PacketOf<Ub334Packet>(
        EncodeMessage(KeyedSettings(family, settings), Message::SetCommand, codePage));
}

BuildResult<Ub334Packet> BuildUb334PassCommand(const MacAddress& mac, std::string_view newPassword,
                                               const CodePage& codePage) {
    // There is no family parameter: the command is always encoded with the UB3 layout.
    return PacketOf<Ub334Packet>(EncodeMessage(PassSettings(DeviceFamily::UB3, mac, newPassword),
                                               Message::PassCommand, codePage));
}

} // namespace nimbrax::protocol
