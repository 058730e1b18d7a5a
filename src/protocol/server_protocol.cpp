/*
 * Builds and reads the server family's datagrams. Outgoing find and quit commands start from the
 * fixed bytes of the layout, and the set command goes through DeviceSettings and EncodeMessage.
 * Incoming datagrams must pass Matches before a byte of them is read.
 */
#include "protocol/server_protocol.h"

#include "protocol/device_settings.h"
#include "protocol/display_format.h"
#include "protocol/message_layout.h"

#include <algorithm>

namespace nimbrax::protocol {

using namespace server_layout;

ServerCommand MakeServerCommand(char letter) {
    ServerCommand command{};
    // The find command's frame serves the other letters too, since only the letter byte is
    // replaced afterwards.
    std::ranges::copy(Framing(DeviceFamily::Server, Message::FindCommand), command.begin());
    command[kLetter] = static_cast<Byte>(letter);
    return command;
}

std::optional<ServerRecord> ParseServerRecord(ByteView datagram) {
    if (!Matches(DeviceFamily::Server, Message::FindReply, datagram)) {
        return std::nullopt;
    }
    return RecordFrom<ServerRecord>(datagram);
}

std::optional<char> ParseServerAck(ByteView datagram) {
    if (!Matches(DeviceFamily::Server, Message::SetAck, datagram)) {
        return std::nullopt;
    }
    // Matches has let through only 'S' or 'D' here. The position comes from the find command's
    // layout, so the acknowledgement must hold its letter at the same place.
    return static_cast<char>(datagram[kLetter]);
}

bool IsServerQuit(ByteView datagram) {
    return Matches(DeviceFamily::Server, Message::QuitCommand, datagram);
}

ServerSetCommand BuildServerSetCommand(char letter, const MacAddress& mac, const Ipv4Address& ip,
                                       const Ipv4Address& gateway, const Ipv4Address& netmask,
                                       std::string_view macText) {
    DeviceSettings settings(DeviceFamily::Server);
    // A letter other than 'D' means static addressing.
    settings.put("dhcp", std::int64_t{letter == 'D' ? 1 : 0});
    settings.put("mac", FormatMacUpper(mac));
    settings.put("ip", FormatIpv4(ip));
    settings.put("gateway", FormatIpv4(gateway));
    settings.put("netmask", FormatIpv4(netmask));
    settings.put("macText", FieldText(macText));
    // The array has the find reply's length, so the encoded set command must not be longer, or the
    // copy would run past its end.
    ServerSetCommand command{};
    // Every server-family field takes any value of its sort: the command is always built.
    std::ranges::copy(*EncodeMessage(settings, Message::SetCommand).bytes, command.begin());
    return command;
}

} // namespace nimbrax::protocol
