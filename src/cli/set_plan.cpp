#include "cli/set_plan.h"

#include "cli/exit_codes.h"
#include "protocol/display_format.h"
#include "protocol/field_text.h"
#include "protocol/input_rules.h"
#include "protocol/server_protocol.h"
#include "protocol/terminal_text.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <algorithm>
#include <array>

namespace nimbrax::cli {

using namespace protocol;

namespace {

std::int64_t FlagValue(bool on) {
    return on ? 1 : 0;
}

void Add(std::vector<AskedField>& asked, std::string_view key, std::string_view option,
         const std::optional<Ipv4Address>& value) {
    if (value) {
        asked.push_back({key, option, FormatIpv4(*value)});
    }
}

void Add(std::vector<AskedField>& asked, std::string_view key, std::string_view option,
         const std::optional<bool>& value) {
    if (value) {
        asked.push_back({key, option, FlagValue(*value)});
    }
}

void Add(std::vector<AskedField>& asked, std::string_view key, std::string_view option,
         const std::optional<Byte>& value) {
    if (value) {
        asked.push_back({key, option, std::int64_t{*value}});
    }
}

void Add(std::vector<AskedField>& asked, std::string_view key, std::string_view option,
         const std::optional<std::string>& value) {
    if (value) {
        asked.push_back({key, option, *value});
    }
}

std::string ForeignText(DeviceFamily family) {
    switch (family) {
    case DeviceFamily::Server:
        return "the server family takes only --ip, --netmask, --gateway and --dhcp";
    case DeviceFamily::UB:
        return "UB devices have no Wi-Fi settings and no group";
    case DeviceFamily::UB3:
    case DeviceFamily::UBQuin:
        break;
    }
    return "only UB Quin devices have a group";
}

using AddressKeys = std::array<std::string_view, 3>;
constexpr AddressKeys kWiredAddresses = {"ip", "netmask", "gateway"};
constexpr AddressKeys kWifiAddresses = {"wifiIp", "wifiNetmask", "wifiGateway"};

// The first asked field among the addresses, or nullptr.
const AskedField* AskedAddress(const std::vector<AskedField>& asked, const AddressKeys& keys) {
    const auto found = std::find_if(asked.begin(), asked.end(), [&](const AskedField& field) {
        return std::find(keys.begin(), keys.end(), field.key) != keys.end();
    });
    return found == asked.end() ? nullptr : &*found;
}

std::string MacDigits(const MacAddress& mac) {
    std::string text = FormatMacUpper(mac);
    text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
    return text;
}

// What the user gave, or else the field's bytes exactly as the device reported them.
FieldText TextOf(const std::optional<std::string>& given, const std::vector<Byte>& record,
                 FieldSpan field) {
    return given ? FieldText(*given) : FieldText::Reported(FieldBytes(record, field));
}

// A reported text that a set command cannot go without: one the device reports empty (or
// erased, FF FF) must be given.
bool ReportedEmpty(const FieldText& text, const std::vector<Byte>& record, FieldSpan field) {
    return text.isReported() && (text.value().empty() || IsErasedText(FieldBytes(record, field)));
}

// Addresses given for a device that reports DHCP on, with no DHCP choice given: it would not
// use them.
std::optional<Refusal> AddressesUnderDhcp(bool dhcpOn, const std::optional<bool>& dhcpGiven,
                                          const std::vector<AskedField>& asked,
                                          const AddressKeys& keys, std::string_view dhcpOption) {
    const AskedField* address = AskedAddress(asked, keys);
    if (!dhcpOn || dhcpGiven || address == nullptr) {
        return std::nullopt;
    }
    return Refusal{"the device takes its addresses by DHCP, so " + std::string(address->option) +
                   " would not be used: give " + std::string(dhcpOption) + " off as well"};
}

SetPlan PlanServer(const std::vector<Byte>& record, const SetOptions& o) {
    const auto r = RecordFrom<ServerRecord>(record);
    if (auto refusal =
            AddressesUnderDhcp(r.dhcp() == 1, o.dhcp, AskedFields(o), kWiredAddresses, "--dhcp")) {
        return *refusal;
    }
    const bool dhcp = o.dhcp.value_or(r.dhcp() == 1);
    return ToVector(BuildServerSetCommand(dhcp ? 'D' : 'S', r.mac(), o.ip.value_or(r.ip()),
                                          o.gateway.value_or(r.gateway()),
                                          o.netmask.value_or(r.netmask()), MacDigits(r.mac())));
}

// Fills the settings of bytes 0-127 and checks what the device reported the way the window's
// save checks its form.
template <std::size_t N>
std::optional<Refusal> MergeUbSettings(UbSettings& s, const std::vector<Byte>& record,
                                       const UbRecordFields<N>& r, const SetOptions& o) {
    if (auto refusal =
            AddressesUnderDhcp(r.dhcp() == 1, o.dhcp, AskedFields(o), kWiredAddresses, "--dhcp")) {
        return refusal;
    }
    s.mac = r.mac();
    s.newMac = r.mac();
    s.ip = o.ip.value_or(r.ip());
    s.netmask = o.netmask.value_or(r.netmask());
    s.gateway = o.gateway.value_or(r.gateway());
    s.dhcp = o.dhcp.value_or(r.dhcp() == 1);
    s.mode = o.mode.value_or(r.mode());
    s.password = r.passwordBytes();
    s.name = TextOf(o.name, record, ub_layout::kName);
    s.relayAddress = TextOf(o.relayAddress, record, ub_layout::kRelayAddress);
    if (ReportedEmpty(s.name, record, ub_layout::kName)) {
        return Refusal{"the device reports no name: give --name"};
    }
    if (ReportedEmpty(s.relayAddress, record, ub_layout::kRelayAddress)) {
        return Refusal{"the device reports no relay address: give --relay"};
    }
    const std::string relayShown = DisplayText(s.relayAddress);
    if (!IsValidRelayAddressInput(relayShown)) {
        return Refusal{"the device reports the relay address '" + EscapeControls(relayShown) +
                       "', neither a dotted IPv4 address nor a host name: give --relay"};
    }
    s.relayPort = o.port.value_or(r.relayPort());
    if (s.relayPort == 0) {
        return Refusal{"the device reports port 0: give --port"};
    }
    return std::nullopt;
}

Refusal Unencodable(TextField field) {
    return Refusal{"the " + std::string(TextFieldName(field)) +
                   " holds a character the device code page cannot represent"};
}

SetPlan PlanUb(const std::vector<Byte>& record, const SetOptions& o) {
    const auto r = RecordFrom<UbRecord>(record);
    UbSettings s;
    if (auto refusal = MergeUbSettings(s, record, r, o)) {
        return *refusal;
    }
    const auto built = BuildUbSetCommand(s);
    return built ? SetPlan(ToVector(*built.packet)) : SetPlan(Unencodable(built.refused));
}

SetPlan PlanUb334(DeviceFamily family, const std::vector<Byte>& record, const SetOptions& o) {
    const auto r = RecordFrom<Ub334Record>(record);
    Ub334Settings s;
    if (auto refusal = MergeUbSettings(s, record, r, o)) {
        return *refusal;
    }
    if (auto refusal = AddressesUnderDhcp(r.wifiDhcp() == 1, o.wifiDhcp, AskedFields(o),
                                          kWifiAddresses, "--wifi-dhcp")) {
        return *refusal;
    }
    s.group =
        o.group ? o.group : (r.group() <= 100 ? std::optional<Byte>(r.group()) : std::nullopt);
    auto auth = [](std::optional<Byte> given, Byte reported) {
        return given ? given : (reported <= 3 ? std::optional<Byte>(reported) : std::nullopt);
    };
    namespace wide = ub334_layout;
    WifiSettings& w = s.wifi;
    w.apEnabled = o.apEnabled.value_or(r.apEnabled() == 1);
    w.apAuth = auth(o.apAuth, r.apAuth());
    w.apSsid = TextOf(o.apSsid, record, wide::kApSsid);
    w.apPassword = TextOf(o.apPassword, record, wide::kApPassword);
    w.staEnabled = o.staEnabled.value_or(r.staEnabled() == 1);
    w.staAuth = auth(o.staAuth, r.staAuth());
    w.staSsid = TextOf(o.staSsid, record, wide::kStaSsid);
    w.staPassword = TextOf(o.staPassword, record, wide::kStaPassword);
    w.wifiMac = r.wifiMac();
    w.wifiIp = o.wifiIp.value_or(r.wifiIp());
    w.wifiNetmask = o.wifiNetmask.value_or(r.wifiNetmask());
    w.wifiGateway = o.wifiGateway.value_or(r.wifiGateway());
    w.wifiDhcp = o.wifiDhcp.value_or(r.wifiDhcp() == 1);
    const auto built = BuildUb334SetCommand(family, s);
    return built ? SetPlan(ToVector(*built.packet)) : SetPlan(Unencodable(built.refused));
}

} // namespace

std::vector<AskedField> AskedFields(const SetOptions& o) {
    std::vector<AskedField> asked;
    Add(asked, "ip", "--ip", o.ip);
    Add(asked, "netmask", "--netmask", o.netmask);
    Add(asked, "gateway", "--gateway", o.gateway);
    Add(asked, "dhcp", "--dhcp", o.dhcp);
    Add(asked, "name", "--name", o.name);
    Add(asked, "relayAddress", "--relay", o.relayAddress);
    Add(asked, "mode", "--mode", o.mode);
    Add(asked, "group", "--group", o.group);
    Add(asked, "apEnabled", "--ap", o.apEnabled);
    Add(asked, "apAuth", "--ap-auth", o.apAuth);
    Add(asked, "apSsid", "--ap-ssid", o.apSsid);
    Add(asked, "apPassword", "--ap-password", o.apPassword);
    Add(asked, "staEnabled", "--sta", o.staEnabled);
    Add(asked, "staAuth", "--sta-auth", o.staAuth);
    Add(asked, "staSsid", "--sta-ssid", o.staSsid);
    Add(asked, "staPassword", "--sta-password", o.staPassword);
    Add(asked, "wifiIp", "--wifi-ip", o.wifiIp);
    Add(asked, "wifiNetmask", "--wifi-netmask", o.wifiNetmask);
    Add(asked, "wifiGateway", "--wifi-gateway", o.wifiGateway);
    Add(asked, "wifiDhcp", "--wifi-dhcp", o.wifiDhcp);
    if (o.port) {
        asked.push_back({"relayPort", "--port", std::int64_t{*o.port}});
    }
    return asked;
}

std::optional<OptionProblem> CheckSetOptions(DeviceFamily family, const SetOptions& options) {
    const std::vector<AskedField> asked = AskedFields(options);
    for (const AskedField& field : asked) {
        if (!FindField(family, Message::SetCommand, field.key)) {
            return OptionProblem{kExitUsage,
                                 std::string(field.option) + ": " + ForeignText(family)};
        }
    }
    const auto beside = [&](const std::optional<bool>& dhcp, std::string_view dhcpOption,
                            const AddressKeys& keys) -> std::optional<OptionProblem> {
        const AskedField* address = AskedAddress(asked, keys);
        if (!dhcp.value_or(false) || address == nullptr) {
            return std::nullopt;
        }
        return OptionProblem{kExitUsage, std::string(address->option) +
                                             ": the device would not use it with " +
                                             std::string(dhcpOption) + " on"};
    };
    if (auto problem = beside(options.dhcp, "--dhcp", kWiredAddresses)) {
        return problem;
    }
    if (auto problem = beside(options.wifiDhcp, "--wifi-dhcp", kWifiAddresses)) {
        return problem;
    }
    for (const AskedField& field : asked) {
        if (auto problem = FitProblem(family, Message::SetCommand, field)) {
            return OptionProblem{kExitRefused, *problem};
        }
    }
    return std::nullopt;
}

SetPlan PlanSetCommand(DeviceFamily family, const std::vector<Byte>& record,
                       const SetOptions& options) {
    switch (family) {
    case DeviceFamily::Server:
        return PlanServer(record, options);
    case DeviceFamily::UB:
        return PlanUb(record, options);
    case DeviceFamily::UB3:
    case DeviceFamily::UBQuin:
        break;
    }
    return PlanUb334(family, record, options);
}

} // namespace nimbrax::cli
