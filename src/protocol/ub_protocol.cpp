/*
 * Makes and reads the UB family's 128-byte datagrams and handles text fields left erased as FF FF.
 * Set and password commands pass through keyed settings and EncodeMessage, while a bare tag
 * command is written straight into a zeroed packet.
 */
#include "protocol/ub_protocol.h"

#include "protocol/device_settings.h"
#include "protocol/display_format.h"
#include "protocol/message_layout.h"
#include "protocol/ub_settings.h"

#include <algorithm>

namespace nimbrax::protocol {

using namespace ub_layout;

bool IsErasedText(ByteView field) {
    // The size test comes first, so a field shorter than two bytes is never read and never counts
    // as erased.
    return field.size() >= 2 && field[0] == 0xFF && field[1] == 0xFF;
}

void ClearErasedText(std::span<Byte> record, FieldSpan field) {
    if (IsErasedText(FieldBytes(record, field))) {
        // One zero is enough, since the text readers stop at the first NUL: FF FF 41 becomes 00 FF
        // 41 and reads as empty.
        record[field.offset] = 0;
    }
}

UbPacket MakeUbCommand(std::string_view tag) {
    UbPacket packet{};
    WriteBytes(packet, kTag, tag);
    return packet;
}

std::optional<std::string> UbTagOf(ByteView datagram) {
    // The exact size guarantees that the tag bytes exist. The tag's content is not checked, so
    // callers must compare it themselves.
    if (datagram.size() != kPacketSize) {
        return std::nullopt;
    }
    return std::string(datagram.begin(), datagram.begin() + kTag.size);
}

std::optional<UbRecord> ParseUbRecord(ByteView datagram) {
    if (!Matches(DeviceFamily::UB, Message::FindReply, datagram)) {
        return std::nullopt;
    }
    return RecordFrom<UbRecord>(datagram);
}

BuildResult<UbPacket> BuildUbSetCommand(const UbSettings& settings, const CodePage& codePage) {
    return PacketOf<UbPacket>(
        EncodeMessage(KeyedSettings(DeviceFamily::UB, settings), Message::SetCommand, codePage));
}

BuildResult<UbPacket> BuildUbPassCommand(const MacAddress& mac, std::string_view newPassword,
                                         const CodePage& codePage) {
    return PacketOf<UbPacket>(EncodeMessage(PassSettings(DeviceFamily::UB, mac, newPassword),
                                            Message::PassCommand, codePage));
}

} // namespace nimbrax::protocol
