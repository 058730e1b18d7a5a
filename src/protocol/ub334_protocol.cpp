#include "protocol/ub334_protocol.h"

#include <algorithm>

namespace nimbrax::protocol {

using namespace ub334_layout;

namespace {

std::optional<TextField> WriteWifiText(std::span<Byte> packet, FieldSpan field,
                                       const FieldText& text, TextField which,
                                       const CodePage& codePage) {
    const auto encoded = AnsiFieldBytes(text, kWifiTextMaxChars, field.size, codePage);
    if (!encoded) {
        return which;
    }
    WriteBytes(packet, field, *encoded);
    return std::nullopt;
}

std::optional<TextField> WriteWifiFields(std::span<Byte> packet, const WifiSettings& wifi,
                                         const CodePage& codePage) {
    const struct {
        FieldSpan field;
        const FieldText& text;
        TextField which;
    } texts[] = {{kApSsid, wifi.apSsid, TextField::ApSsid},
                 {kApPassword, wifi.apPassword, TextField::ApPassword},
                 {kStaSsid, wifi.staSsid, TextField::StaSsid},
                 {kStaPassword, wifi.staPassword, TextField::StaPassword}};
    for (const auto& text : texts) {
        if (auto refused = WriteWifiText(packet, text.field, text.text, text.which, codePage)) {
            return refused;
        }
    }
    packet[kApEnabled] = wifi.apEnabled ? 1 : 0;
    packet[kApAuth] = wifi.apAuth.value_or(kNoSelection);
    packet[kStaEnabled] = wifi.staEnabled ? 1 : 0;
    packet[kStaAuth] = wifi.staAuth.value_or(kNoSelection);
    WriteBytes(packet, kWifiMac, wifi.wifiMac);
    WriteBytes(packet, kWifiIp, wifi.wifiIp);
    WriteBytes(packet, kWifiNetmask, wifi.wifiNetmask);
    WriteBytes(packet, kWifiGateway, wifi.wifiGateway);
    packet[kWifiDhcp] = wifi.wifiDhcp ? 1 : 0;
    return std::nullopt;
}

} // namespace

Ub334Packet MakeUb334Command(std::string_view tag) {
    Ub334Packet packet{};
    WriteBytes(packet, ub_layout::kTag, tag);
    return packet;
}

std::optional<Ub334Record> ParseUb334Record(ByteView datagram) {
    if (datagram.size() != kPacketSize || !TagIs(datagram, "find")) {
        return std::nullopt;
    }
    Ub334Record::Bytes bytes{};
    std::copy(datagram.begin(), datagram.end(), bytes.begin());
    return Ub334Record(bytes);
}

BuildResult<Ub334Packet> BuildUb334SetCommand(DeviceFamily family, const Ub334Settings& settings,
                                              const CodePage& codePage) {
    Ub334Packet packet{};
    if (const auto refused = WriteUbSetFields(packet, settings, codePage)) {
        return {std::nullopt, *refused};
    }
    const auto name = Utf8FieldBytes(settings.name, kNameMaxChars, ub_layout::kName.size);
    if (!name) {
        return {std::nullopt, TextField::Name};
    }
    WriteBytes(packet, ub_layout::kName, *name);
    packet[kGroup] = family == DeviceFamily::UBQuin ? settings.group.value_or(kNoSelection) : 0;
    if (const auto refused = WriteWifiFields(packet, settings.wifi, codePage)) {
        return {std::nullopt, *refused};
    }
    return {packet};
}

BuildResult<Ub334Packet> BuildUb334PassCommand(const MacAddress& mac, std::string_view newPassword,
                                               const CodePage& codePage) {
    Ub334Packet packet{};
    if (const auto refused = WriteUbPassFields(packet, mac, newPassword, codePage)) {
        return {std::nullopt, *refused};
    }
    return {packet};
}

} // namespace nimbrax::protocol
