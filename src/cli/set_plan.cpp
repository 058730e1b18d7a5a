#include "cli/set_plan.h"

#include "protocol/display_format.h"
#include "protocol/field_values.h"
#include "protocol/input_rules.h"
#include "protocol/message_fields.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <algorithm>

namespace nimbrax::cli {

using namespace protocol;

namespace {

// The options given, by the key of the set-command field each one sets, in the order their
// differences are reported.
std::vector<std::pair<std::string_view, bool>> GivenOptions(const SetOptions& o) {
    return {{"ip", o.ip.has_value()},
            {"netmask", o.netmask.has_value()},
            {"gateway", o.gateway.has_value()},
            {"dhcp", o.dhcp.has_value()},
            {"name", o.name.has_value()},
            {"relayAddress", o.relayAddress.has_value()},
            {"mode", o.mode.has_value()},
            {"group", o.group.has_value()},
            {"apEnabled", o.apEnabled.has_value()},
            {"apAuth", o.apAuth.has_value()},
            {"apSsid", o.apSsid.has_value()},
            {"apPassword", o.apPassword.has_value()},
            {"staEnabled", o.staEnabled.has_value()},
            {"staAuth", o.staAuth.has_value()},
            {"staSsid", o.staSsid.has_value()},
            {"staPassword", o.staPassword.has_value()},
            {"wifiIp", o.wifiIp.has_value()},
            {"wifiNetmask", o.wifiNetmask.has_value()},
            {"wifiGateway", o.wifiGateway.has_value()},
            {"wifiDhcp", o.wifiDhcp.has_value()},
            {"relayPort", o.port.has_value()}};
}

// An option for a field the family's set command does not carry.
std::optional<Refusal> ForeignOption(DeviceFamily family, const SetOptions& o) {
    for (const auto& [key, given] : GivenOptions(o)) {
        if (!given || FindField(family, Message::SetCommand, key)) {
            continue;
        }
        switch (family) {
        case DeviceFamily::Server:
            return Refusal{"the server family takes only --ip, --netmask, --gateway and --dhcp"};
        case DeviceFamily::UB:
            return Refusal{"UB devices have no Wi-Fi settings and no group"};
        case DeviceFamily::UB3:
        case DeviceFamily::UBQuin:
            return Refusal{"only UB Quin devices have a group"};
        }
    }
    return std::nullopt;
}

std::string MacDigits(const MacAddress& mac) {
    std::string text = FormatMacUpper(mac);
    text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
    return text;
}

SetPlan PlanServer(const std::vector<Byte>& record, const SetOptions& o) {
    const auto r = RecordFrom<ServerRecord>(record);
    const bool dhcp = o.dhcp.value_or(r.dhcp() == 1);
    return ToVector(BuildServerSetCommand(dhcp ? 'D' : 'S', r.mac(), o.ip.value_or(r.ip()),
                                          o.gateway.value_or(r.gateway()),
                                          o.netmask.value_or(r.netmask()), MacDigits(r.mac())));
}

std::string ReportedText(const std::vector<Byte>& record, FieldSpan field, std::string text) {
    return IsErasedText(FieldBytes(record, field)) ? std::string() : text;
}

// Fills the settings of bytes 0-127 and checks them the way the window's save does.
template <std::size_t N>
std::optional<Refusal> MergeUbSettings(UbSettings& s, const std::vector<Byte>& record,
                                       const UbRecordFields<N>& r, std::string reportedName,
                                       const SetOptions& o) {
    s.mac = r.mac();
    s.newMac = r.mac();
    s.ip = o.ip.value_or(r.ip());
    s.netmask = o.netmask.value_or(r.netmask());
    s.gateway = o.gateway.value_or(r.gateway());
    s.dhcp = o.dhcp.value_or(r.dhcp() == 1);
    s.mode = o.mode.value_or(r.mode());
    s.password = r.passwordBytes();
    const std::string name =
        o.name.value_or(ReportedText(record, ub_layout::kName, std::move(reportedName)));
    const std::string relayAddress =
        o.relayAddress.value_or(ReportedText(record, ub_layout::kRelayAddress, r.relayAddress()));
    if (name.empty()) {
        return Refusal{"the name is empty: give --name"};
    }
    if (relayAddress.empty()) {
        return Refusal{"the relay address is empty: give --relay"};
    }
    if (!IsValidRelayAddressInput(relayAddress)) {
        return Refusal{"the relay address '" + relayAddress +
                       "' is neither a dotted IPv4 address nor a host name"};
    }
    s.name = name;
    s.relayAddress = relayAddress;
    if (o.port) {
        const auto port = ReadPortInput(*o.port);
        if (!port) {
            return Refusal{"the port '" + *o.port + "' is not a number from 1 to 65535"};
        }
        s.relayPort = *port;
    } else {
        s.relayPort = r.relayPort();
        if (s.relayPort == 0) {
            return Refusal{"the device reports port 0: give --port"};
        }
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
    if (auto refusal = MergeUbSettings(s, record, r, r.name(), o)) {
        return *refusal;
    }
    const auto built = BuildUbSetCommand(s);
    return built ? SetPlan(ToVector(*built.packet)) : SetPlan(Unencodable(built.refused));
}

SetPlan PlanUb334(DeviceFamily family, const std::vector<Byte>& record, const SetOptions& o) {
    const auto r = RecordFrom<Ub334Record>(record);
    Ub334Settings s;
    if (auto refusal = MergeUbSettings(s, record, r, r.name(), o)) {
        return *refusal;
    }
    s.group =
        o.group ? o.group : (r.group() <= 100 ? std::optional<Byte>(r.group()) : std::nullopt);
    auto auth = [](std::optional<Byte> given, Byte reported) {
        return given ? given : (reported <= 3 ? std::optional<Byte>(reported) : std::nullopt);
    };
    WifiSettings& w = s.wifi;
    w.apEnabled = o.apEnabled.value_or(r.apEnabled() == 1);
    w.apAuth = auth(o.apAuth, r.apAuth());
    w.apSsid = o.apSsid.value_or(r.apSsid());
    w.apPassword = o.apPassword.value_or(r.apPassword());
    w.staEnabled = o.staEnabled.value_or(r.staEnabled() == 1);
    w.staAuth = auth(o.staAuth, r.staAuth());
    w.staSsid = o.staSsid.value_or(r.staSsid());
    w.staPassword = o.staPassword.value_or(r.staPassword());
    w.wifiMac = r.wifiMac();
    w.wifiIp = o.wifiIp.value_or(r.wifiIp());
    w.wifiNetmask = o.wifiNetmask.value_or(r.wifiNetmask());
    w.wifiGateway = o.wifiGateway.value_or(r.wifiGateway());
    w.wifiDhcp = o.wifiDhcp.value_or(r.wifiDhcp() == 1);
    const auto built = BuildUb334SetCommand(family, s);
    return built ? SetPlan(ToVector(*built.packet)) : SetPlan(Unencodable(built.refused));
}

std::string Shown(const std::vector<Byte>& message, const MessageField& field) {
    const FieldValue value = ReadField(message, field);
    if (const auto* text = std::get_if<std::string>(&value)) {
        return IsTextKind(field.kind) ? "'" + *text + "'" : *text;
    }
    return std::to_string(std::get<std::int64_t>(value));
}

// One line for a setting the device does not report as it was sent; empty when it does.
std::optional<std::string> Difference(const std::vector<Byte>& command, const MessageField& sent,
                                      const std::vector<Byte>& reply,
                                      const MessageField& reported) {
    if (sent.kind != reported.kind && !IsTextKind(sent.kind) &&
        (sent.kind == FieldKind::DhcpLetter || reported.kind == FieldKind::DhcpLetter)) {
        // The server family sends its DHCP choice as the command letter.
        if (IsOn(command, sent) == IsOn(reply, reported)) {
            return std::nullopt;
        }
        return std::string(sent.label) + ": sent " + (IsOn(command, sent) ? "on" : "off");
    }
    if (SameValue(command, sent, reply, reported)) {
        return std::nullopt;
    }
    if (sent.secret) {
        return std::string(sent.label) + ": not taken";
    }
    return std::string(sent.label) + ": sent " + Shown(command, sent) + ", device reports " +
           Shown(reply, reported);
}

} // namespace

SetPlan PlanSetCommand(DeviceFamily family, const std::vector<Byte>& record,
                       const SetOptions& options) {
    if (auto refusal = ForeignOption(family, options)) {
        return *refusal;
    }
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

std::vector<std::string> UnappliedSettings(DeviceFamily family, const std::vector<Byte>& command,
                                           const std::vector<Byte>& newRecord,
                                           const SetOptions& o) {
    // Addresses sent beside a DHCP choice are not what the device then reports.
    const auto dhcpOn = [&](std::string_view key) {
        const MessageField* flag = FindField(family, Message::SetCommand, key);
        return flag && IsOn(command, *flag);
    };
    const bool dhcpSent = dhcpOn("dhcp");
    const bool wifiDhcpSent = dhcpOn("wifiDhcp");
    std::vector<std::string> unapplied;
    for (const auto& [key, given] : GivenOptions(o)) {
        const bool wired = key == "ip" || key == "netmask" || key == "gateway";
        const bool wifi = key == "wifiIp" || key == "wifiNetmask" || key == "wifiGateway";
        if (!given || (wired && dhcpSent) || (wifi && wifiDhcpSent)) {
            continue;
        }
        const MessageField* sent = FindField(family, Message::SetCommand, key);
        const MessageField* reported = FindField(family, Message::FindReply, key);
        if (!sent || !reported) {
            continue;
        }
        if (auto line = Difference(command, *sent, newRecord, *reported)) {
            unapplied.push_back(std::move(*line));
        }
    }
    return unapplied;
}

} // namespace nimbrax::cli
