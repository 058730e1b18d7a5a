#include "cli/set_plan.h"

#include "protocol/display_format.h"
#include "protocol/input_rules.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <algorithm>

namespace nimbrax::cli {

using namespace protocol;

namespace {

bool HasIoOnlyOptions(const SetOptions& o) {
    return o.name || o.relayAddress || o.port || o.mode || o.group;
}

bool HasWifiOptions(const SetOptions& o) {
    return o.apEnabled || o.apAuth || o.apSsid || o.apPassword || o.staEnabled || o.staAuth ||
           o.staSsid || o.staPassword || o.wifiIp || o.wifiNetmask || o.wifiGateway || o.wifiDhcp;
}

std::string MacDigits(const MacAddress& mac) {
    std::string text = FormatMacUpper(mac);
    text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
    return text;
}

SetPlan PlanServer(const std::vector<Byte>& record, const SetOptions& o) {
    if (HasIoOnlyOptions(o) || HasWifiOptions(o)) {
        return Refusal{"the server family takes only --ip, --netmask, --gateway and --dhcp"};
    }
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
    if (HasWifiOptions(o) || o.group) {
        return Refusal{"UB devices have no Wi-Fi settings and no group"};
    }
    const auto r = RecordFrom<UbRecord>(record);
    UbSettings s;
    if (auto refusal = MergeUbSettings(s, record, r, r.name(), o)) {
        return *refusal;
    }
    const auto built = BuildUbSetCommand(s);
    return built ? SetPlan(ToVector(*built.packet)) : SetPlan(Unencodable(built.refused));
}

SetPlan PlanUb334(DeviceFamily family, const std::vector<Byte>& record, const SetOptions& o) {
    if (family == DeviceFamily::UB3 && o.group) {
        return Refusal{"only UB Quin devices have a group"};
    }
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

// Compares one field of what was sent with what the device now reports.
enum class Shape { Numbers, AnsiText, Utf8Text };

struct Check {
    const char* name;
    bool requested;
    FieldSpan field; // at the same position in the command and in the reply
    Shape shape;
};

std::string Shown(const std::vector<Byte>& bytes, FieldSpan field, Shape shape) {
    const ByteView view = FieldBytes(bytes, field);
    if (shape != Shape::Numbers) {
        return "'" + (shape == Shape::AnsiText ? AnsiToText(view) : Utf8ToText(view)) + "'";
    }
    std::string out;
    for (std::size_t i = 0; i < view.size(); ++i) {
        out += (i ? "." : "") + std::to_string(view[i]);
    }
    return out;
}

bool SameField(const std::vector<Byte>& a, const std::vector<Byte>& b, FieldSpan field,
               Shape shape) {
    auto bytes = [shape](ByteView v) {
        std::vector<Byte> out(v.begin(), v.end());
        if (shape != Shape::Numbers) {
            out.erase(std::find(out.begin(), out.end(), Byte{0}), out.end());
        }
        return out;
    };
    return bytes(FieldBytes(a, field)) == bytes(FieldBytes(b, field));
}

std::vector<std::string> Differences(const std::vector<Byte>& command,
                                     const std::vector<Byte>& reply,
                                     std::initializer_list<Check> checks) {
    std::vector<std::string> out;
    for (const Check& c : checks) {
        if (!c.requested || SameField(command, reply, c.field, c.shape)) {
            continue;
        }
        const bool secret = std::string_view(c.name).find("password") != std::string_view::npos;
        out.push_back(secret ? std::string(c.name) + ": not taken"
                             : std::string(c.name) + ": sent " + Shown(command, c.field, c.shape) +
                                   ", device reports " + Shown(reply, c.field, c.shape));
    }
    return out;
}

} // namespace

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

std::vector<std::string> UnappliedSettings(DeviceFamily family, const std::vector<Byte>& command,
                                           const std::vector<Byte>& newRecord,
                                           const SetOptions& o) {
    constexpr auto N = Shape::Numbers;
    if (family == DeviceFamily::Server) {
        using namespace server_layout;
        const bool dhcpSent = command[kLetter] == 'D';
        auto unapplied = Differences(command, newRecord,
                                     {{"ip", o.ip && !dhcpSent, kIp, N},
                                      {"netmask", o.netmask && !dhcpSent, kNetmask, N},
                                      {"gateway", o.gateway && !dhcpSent, kGateway, N}});
        if (o.dhcp && (newRecord[kDhcp] == 1) != dhcpSent) {
            unapplied.push_back(std::string("dhcp: sent ") + (dhcpSent ? "on" : "off"));
        }
        return unapplied;
    }
    using namespace ub_layout;
    using namespace ub334_layout;
    const bool dhcpSent = command[kDhcp] == 1;
    const bool wifiDhcpSent = command.size() > kWifiDhcp && command[kWifiDhcp] == 1;
    const Shape nameShape = family == DeviceFamily::UB ? Shape::AnsiText : Shape::Utf8Text;
    constexpr auto A = Shape::AnsiText;
    auto unapplied =
        Differences(command, newRecord,
                    {{"ip", o.ip && !dhcpSent, ub_layout::kIp, N},
                     {"netmask", o.netmask && !dhcpSent, ub_layout::kNetmask, N},
                     {"gateway", o.gateway && !dhcpSent, ub_layout::kGateway, N},
                     {"dhcp", o.dhcp.has_value(), {kDhcp, 1}, N},
                     {"name", o.name.has_value(), kName, nameShape},
                     {"relay address", o.relayAddress.has_value(), kRelayAddress, A},
                     {"mode", o.mode.has_value(), {kMode, 1}, N},
                     {"group", o.group.has_value(), {kGroup, 1}, N},
                     {"AP mode", o.apEnabled.has_value(), {kApEnabled, 1}, N},
                     {"AP auth", o.apAuth.has_value(), {kApAuth, 1}, N},
                     {"AP SSID", o.apSsid.has_value(), kApSsid, A},
                     {"AP password", o.apPassword.has_value(), kApPassword, A},
                     {"STA mode", o.staEnabled.has_value(), {kStaEnabled, 1}, N},
                     {"STA auth", o.staAuth.has_value(), {kStaAuth, 1}, N},
                     {"STA SSID", o.staSsid.has_value(), kStaSsid, A},
                     {"STA password", o.staPassword.has_value(), kStaPassword, A},
                     {"Wi-Fi ip", o.wifiIp && !wifiDhcpSent, kWifiIp, N},
                     {"Wi-Fi netmask", o.wifiNetmask && !wifiDhcpSent, kWifiNetmask, N},
                     {"Wi-Fi gateway", o.wifiGateway && !wifiDhcpSent, kWifiGateway, N},
                     {"Wi-Fi dhcp", o.wifiDhcp.has_value(), {kWifiDhcp, 1}, N}});
    if (o.port) {
        const auto sent =
            static_cast<unsigned>(command[kRelayPort.offset] | command[kRelayPort.offset + 1] << 8);
        const auto reported = static_cast<unsigned>(newRecord[kRelayPort.offset] << 8 |
                                                    newRecord[kRelayPort.offset + 1]);
        if (sent != reported) {
            unapplied.push_back("port: sent " + std::to_string(sent) + ", device reports " +
                                std::to_string(reported));
        }
    }
    return unapplied;
}

} // namespace nimbrax::cli
