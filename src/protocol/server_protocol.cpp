#include "protocol/server_protocol.h"

#include <algorithm>

namespace nimbrax::protocol {

using namespace server_layout;

ServerCommand MakeServerCommand(char letter) {
    return {kStx, static_cast<Byte>(letter), kEtx};
}

std::optional<ServerRecord> ParseServerRecord(ByteView datagram) {
    if (datagram.size() != kRecordSize || datagram[0] != kStx || datagram[kLetter] != 'G') {
        return std::nullopt;
    }
    ServerRecord::Bytes bytes{};
    std::copy(datagram.begin(), datagram.end(), bytes.begin());
    return ServerRecord(bytes);
}

std::optional<char> ParseServerAck(ByteView datagram) {
    if (datagram.size() != kAckSize || datagram[0] != kStx || datagram[kAckEtx] != kEtx) {
        return std::nullopt;
    }
    const Byte letter = datagram[kLetter];
    if (letter != 'S' && letter != 'D') {
        return std::nullopt;
    }
    return static_cast<char>(letter);
}

bool IsServerQuit(ByteView datagram) {
    const ServerCommand quit = MakeServerCommand('Q');
    return std::equal(datagram.begin(), datagram.end(), quit.begin(), quit.end());
}

ServerSetCommand BuildServerSetCommand(char letter, const MacAddress& mac, const Ipv4Address& ip,
                                       const Ipv4Address& gateway, const Ipv4Address& netmask,
                                       std::string_view macText) {
    ServerSetCommand packet{};
    packet[0] = kStx;
    packet[kLetter] = static_cast<Byte>(letter);
    WriteBytes(packet, kMac, mac);
    WriteBytes(packet, kIp, ip);
    WriteBytes(packet, kGateway, gateway);
    WriteBytes(packet, kNetmask, netmask);
    WriteBytes(packet, kMacText, macText.substr(0, kMacText.size - 1));
    packet[kSetEtx] = kEtx;
    return packet;
}

} // namespace nimbrax::protocol
