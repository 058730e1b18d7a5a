#include "protocol/message_fields.h"

#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <algorithm>
#include <array>

namespace nimbrax::protocol {
namespace {

using K = FieldKind;
using F = MessageField;
namespace server = server_layout;
namespace ub = ub_layout;
namespace wide = ub334_layout;

constexpr FieldSpan OneByte(std::size_t offset) {
    return {offset, 1};
}

template <std::size_t... N> constexpr auto Join(const std::array<F, N>&... parts) {
    std::array<F, (N + ...)> out{};
    auto next = out.begin();
    ((next = std::copy(parts.begin(), parts.end(), next)), ...);
    return out;
}

// --- server family: find reply and set command ----------------------------------------------

constexpr std::array<F, 6> kServerReply{{
    {"mac", "MAC", server::kMac, K::Mac},
    {"ip", "ip", server::kIp, K::Ipv4},
    {"netmask", "netmask", server::kNetmask, K::Ipv4},
    {"gateway", "gateway", server::kGateway, K::Ipv4},
    {"dhcp", "dhcp", OneByte(server::kDhcp), K::SignedFlag},
    {"name", "name", server::kName, K::AnsiText},
}};

constexpr std::array<F, 6> kServerSet{{
    {"dhcp", "dhcp", OneByte(server::kLetter), K::DhcpLetter},
    {"mac", "MAC", server::kMac, K::Mac},
    {"ip", "ip", server::kIp, K::Ipv4},
    {"netmask", "netmask", server::kNetmask, K::Ipv4},
    {"gateway", "gateway", server::kGateway, K::Ipv4},
    {"macText", "MAC text", server::kMacText, K::MacDigits, server::kMacText.size - 1},
}};

// --- the I/O families: bytes 0-127 --------------------------------------------------------

constexpr std::array<F, 5> kUbAddressing{{
    {"mac", "MAC", ub::kMac, K::Mac},
    {"ip", "ip", ub::kIp, K::Ipv4},
    {"netmask", "netmask", ub::kNetmask, K::Ipv4},
    {"gateway", "gateway", ub::kGateway, K::Ipv4},
    {"dhcp", "dhcp", OneByte(ub::kDhcp), K::Flag},
}};

constexpr F kAnsiName{"name", "name", ub::kName, K::AnsiText, kNameMaxChars};
constexpr F kUtf8Name{"name", "name", ub::kName, K::Utf8Text, kNameMaxChars};
constexpr F kRelayAddress{"relayAddress", "relay address", ub::kRelayAddress, K::AnsiText,
                          kRelayAddressMaxChars};
constexpr F kMode{"mode", "mode", OneByte(ub::kMode), K::Number};
constexpr F kReplyPort{"relayPort", "port", ub::kRelayPort, K::PortBigEndian};
constexpr F kSetPort{"relayPort", "port", ub::kRelayPort, K::PortLittleEndian};
// The device's password in a reply, echoed unchanged in a set command.
constexpr F kPassword{"password", "password", ub::kPassword, K::AnsiText, 0, true};
constexpr F kNewPassword{"password",  "password",        ub::kPassword,
                         K::AnsiText, kPasswordMaxChars, true};
constexpr F kNewMac{"newMac", "new MAC", ub::kNewMac, K::Mac};
constexpr F kRelayIsName{"relayAddressIsName", "relay address is a name", OneByte(ub::kRelayIsName),
                         K::Flag};
constexpr F kRelayIp{"relayIp", "relay ip", ub::kRelayIp, K::Ipv4};
constexpr F kGroup{"group", "group", OneByte(wide::kGroup), K::Number};
constexpr F kDeviceType{"deviceType", "device type", wide::kDeviceType, K::AnsiText};

// --- UB3 and UB Quin: bytes 240-333 ---------------------------------------------------------

constexpr std::array<F, 13> kWifi{{
    {"apEnabled", "AP mode", OneByte(wide::kApEnabled), K::Flag},
    {"apAuth", "AP auth", OneByte(wide::kApAuth), K::Number},
    {"apSsid", "AP SSID", wide::kApSsid, K::AnsiText, kWifiTextMaxChars},
    {"apPassword", "AP password", wide::kApPassword, K::AnsiText, kWifiTextMaxChars, true},
    {"staEnabled", "STA mode", OneByte(wide::kStaEnabled), K::Flag},
    {"staAuth", "STA auth", OneByte(wide::kStaAuth), K::Number},
    {"staSsid", "STA SSID", wide::kStaSsid, K::AnsiText, kWifiTextMaxChars},
    {"staPassword", "STA password", wide::kStaPassword, K::AnsiText, kWifiTextMaxChars, true},
    {"wifiMac", "Wi-Fi MAC", wide::kWifiMac, K::Mac},
    {"wifiIp", "Wi-Fi ip", wide::kWifiIp, K::Ipv4},
    {"wifiNetmask", "Wi-Fi netmask", wide::kWifiNetmask, K::Ipv4},
    {"wifiGateway", "Wi-Fi gateway", wide::kWifiGateway, K::Ipv4},
    {"wifiDhcp", "Wi-Fi dhcp", OneByte(wide::kWifiDhcp), K::Flag},
}};
constexpr F kWifiPresent{"wifiPresent", "Wi-Fi present", OneByte(wide::kWifiPresent), K::Flag};

constexpr auto kUbReply =
    Join(kUbAddressing, std::array{kAnsiName, kRelayAddress, kMode, kReplyPort, kPassword});
constexpr auto kUb3Reply =
    Join(kUbAddressing, std::array{kUtf8Name, kRelayAddress, kMode, kReplyPort, kPassword}, kWifi,
         std::array{kWifiPresent});
constexpr auto kQuinReply =
    Join(kUbAddressing,
         std::array{kUtf8Name, kRelayAddress, kMode, kReplyPort, kPassword, kGroup, kDeviceType},
         kWifi, std::array{kWifiPresent});

constexpr auto kUbSet =
    Join(kUbAddressing, std::array{kNewMac, kAnsiName, kRelayIsName, kRelayAddress, kMode, kSetPort,
                                   kRelayIp, kPassword});
constexpr auto kUb3Set = Join(kUbAddressing,
                              std::array{kNewMac, kUtf8Name, kRelayIsName, kRelayAddress, kMode,
                                         kSetPort, kRelayIp, kPassword},
                              kWifi);
constexpr auto kQuinSet = Join(kUbAddressing,
                               std::array{kNewMac, kUtf8Name, kRelayIsName, kRelayAddress, kMode,
                                          kGroup, kSetPort, kRelayIp, kPassword},
                               kWifi);

constexpr std::array kPass{kUbAddressing[0], kNewPassword};

std::span<const F> ReplyFields(DeviceFamily family) {
    switch (family) {
    case DeviceFamily::Server:
        return kServerReply;
    case DeviceFamily::UB:
        return kUbReply;
    case DeviceFamily::UB3:
        return kUb3Reply;
    case DeviceFamily::UBQuin:
        return kQuinReply;
    }
    return {};
}

std::span<const F> SetFields(DeviceFamily family) {
    switch (family) {
    case DeviceFamily::Server:
        return kServerSet;
    case DeviceFamily::UB:
        return kUbSet;
    case DeviceFamily::UB3:
        return kUb3Set;
    case DeviceFamily::UBQuin:
        return kQuinSet;
    }
    return {};
}

} // namespace

std::span<const MessageField> FieldsOf(DeviceFamily family, Message message) {
    switch (message) {
    case Message::FindReply:
        return ReplyFields(family);
    case Message::SetCommand:
        return SetFields(family);
    case Message::PassCommand:
        break;
    }
    return family == DeviceFamily::Server ? std::span<const F>() : kPass;
}

const MessageField* FindField(DeviceFamily family, Message message, std::string_view key) {
    const auto fields = FieldsOf(family, message);
    const auto found = std::ranges::find(fields, key, &MessageField::key);
    return found == fields.end() ? nullptr : &*found;
}

bool IsTextKind(FieldKind kind) {
    return kind == K::AnsiText || kind == K::Utf8Text || kind == K::MacDigits;
}

std::string_view TextFieldName(TextField field) {
    const auto [message, key] = [field]() -> std::pair<Message, std::string_view> {
        switch (field) {
        case TextField::Name:
            return {Message::SetCommand, "name"};
        case TextField::RelayAddress:
            return {Message::SetCommand, "relayAddress"};
        case TextField::Password:
            return {Message::PassCommand, "password"};
        case TextField::ApSsid:
            return {Message::SetCommand, "apSsid"};
        case TextField::ApPassword:
            return {Message::SetCommand, "apPassword"};
        case TextField::StaSsid:
            return {Message::SetCommand, "staSsid"};
        case TextField::StaPassword:
            return {Message::SetCommand, "staPassword"};
        }
        return {Message::SetCommand, ""};
    }();
    const MessageField* row = FindField(DeviceFamily::UBQuin, message, key);
    return row ? row->label : "text";
}

} // namespace nimbrax::protocol
