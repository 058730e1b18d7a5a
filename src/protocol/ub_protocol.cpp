#include "protocol/ub_protocol.h"

#include "protocol/parse_helpers.h"

#include <algorithm>

namespace nimbrax::protocol {

using namespace ub_layout;

bool IsErasedText(ByteView field) {
    return field.size() >= 2 && field[0] == 0xFF && field[1] == 0xFF;
}

void ClearErasedText(std::span<Byte> record, FieldSpan field) {
    if (IsErasedText(FieldBytes(record, field))) {
        record[field.offset] = 0;
    }
}

UbPacket MakeUbCommand(std::string_view tag) {
    UbPacket packet{};
    WriteBytes(packet, kTag, tag);
    return packet;
}

std::optional<std::string> UbTagOf(ByteView datagram) {
    if (datagram.size() != kPacketSize) {
        return std::nullopt;
    }
    return std::string(datagram.begin(), datagram.begin() + kTag.size);
}

std::optional<UbRecord> ParseUbRecord(ByteView datagram) {
    if (datagram.size() != kPacketSize || !TagIs(datagram, "find")) {
        return std::nullopt;
    }
    UbRecord::Bytes bytes{};
    std::copy(datagram.begin(), datagram.end(), bytes.begin());
    return UbRecord(bytes);
}

std::optional<TextField> WriteUbSetFields(std::span<Byte> packet, const UbSettings& settings,
                                          const CodePage& codePage) {
    const auto relay =
        AnsiFieldBytes(settings.relayAddress, kRelayAddressMaxChars, kRelayAddress.size, codePage);
    if (!relay) {
        return TextField::RelayAddress;
    }
    WriteBytes(packet, kTag, std::string_view("SETT"));
    WriteBytes(packet, kMac, settings.mac);
    WriteBytes(packet, kIp, settings.ip);
    WriteBytes(packet, kNetmask, settings.netmask);
    WriteBytes(packet, kGateway, settings.gateway);
    packet[kDhcp] = settings.dhcp ? 1 : 0;
    WriteBytes(packet, kNewMac, settings.newMac);
    const RelayTarget target = RelayTargetOf(DisplayText(settings.relayAddress, codePage));
    packet[kRelayIsName] = target.isName ? 1 : 0;
    WriteBytes(packet, kRelayIp, target.ip);
    WriteBytes(packet, kRelayAddress, *relay);
    packet[kMode] = settings.mode;
    packet[kRelayPort.offset] = static_cast<Byte>(settings.relayPort & 0xFF);
    packet[kRelayPort.offset + 1] = static_cast<Byte>(settings.relayPort >> 8);
    WriteBytes(packet, kPassword, settings.password);
    return std::nullopt;
}

std::optional<TextField> WriteUbPassFields(std::span<Byte> packet, const MacAddress& mac,
                                           std::string_view newPassword, const CodePage& codePage) {
    const auto password = EncodeAnsiField(newPassword, kPasswordMaxChars, kPassword.size, codePage);
    if (!password) {
        return TextField::Password;
    }
    WriteBytes(packet, kTag, std::string_view("PASS"));
    WriteBytes(packet, kMac, mac);
    WriteBytes(packet, kPassword, *password);
    return std::nullopt;
}

BuildResult<UbPacket> BuildUbSetCommand(const UbSettings& settings, const CodePage& codePage) {
    UbPacket packet{};
    if (const auto refused = WriteUbSetFields(packet, settings, codePage)) {
        return {std::nullopt, *refused};
    }
    const auto name = AnsiFieldBytes(settings.name, kNameMaxChars, kName.size, codePage);
    if (!name) {
        return {std::nullopt, TextField::Name};
    }
    WriteBytes(packet, kName, *name);
    return {packet};
}

BuildResult<UbPacket> BuildUbPassCommand(const MacAddress& mac, std::string_view newPassword,
                                         const CodePage& codePage) {
    UbPacket packet{};
    if (const auto refused = WriteUbPassFields(packet, mac, newPassword, codePage)) {
        return {std::nullopt, *refused};
    }
    return {packet};
}

} // namespace nimbrax::protocol
