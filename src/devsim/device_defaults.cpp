#include "devsim/device_defaults.h"

#include "devsim/reply_fields.h"
#include "protocol/display_format.h"
#include "protocol/message_fields.h"
#include "protocol/message_layout.h"
#include "protocol/ub334_protocol.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace nimbrax::devsim {
namespace {

using nlohmann::json;
using protocol::Byte;
using protocol::DeviceFamily;

Byte FamilyNumber(DeviceFamily family) {
    return static_cast<Byte>(protocol::FamilyIndex(family) + 1);
}

Byte Low(std::size_t value) {
    return static_cast<Byte>(value & 0xFF);
}

std::string DefaultIp(DeviceFamily family, std::size_t index) {
    return protocol::FormatIpv4({10, static_cast<Byte>(100 + FamilyNumber(family)),
                                 Low(index / 200), Low(index % 200 + 10)});
}

std::string Numbered(std::string_view prefix, std::size_t index) {
    return std::string(prefix) + std::to_string(index);
}

// The settings of device number index, by find-reply field.
json DefaultFields(DeviceFamily family, std::size_t index) {
    const std::string mac = protocol::FormatMacUpper(DefaultMac(family, index));
    if (family == DeviceFamily::Server) {
        return {{"mac", mac},
                {"ip", DefaultIp(family, index)},
                {"gateway", "10.101.0.1"},
                {"netmask", "255.0.0.0"},
                {"name", Numbered("SIM-SERVER-", index)}};
    }
    const std::string gateway = "10." + std::to_string(100 + FamilyNumber(family)) + ".0.1";
    json fields{{"mac", mac},
                {"ip", DefaultIp(family, index)},
                {"netmask", "255.0.0.0"},
                {"gateway", gateway},
                {"relayAddress", "10.0.0.1"},
                {"mode", index % 3},
                {"relayPort", (5000 + index) & 0xFFFF},
                {"password", DefaultPassword(index)}};
    switch (family) {
    case DeviceFamily::UB:
        fields["name"] = Numbered("sim-ub-", index);
        return fields;
    case DeviceFamily::UB3:
        fields["name"] = Numbered("sim-ub3-", index);
        break;
    case DeviceFamily::UBQuin:
        fields["name"] = Numbered("sim-quin-", index);
        // Every group the row takes, in turn.
        fields["group"] =
            index % static_cast<std::size_t>(protocol::FindRow(family, "group")->max + 1);
        fields["deviceType"] = "SIM-QUIN";
        break;
    case DeviceFamily::Server:
        break;
    }
    protocol::MacAddress wifiMac = DefaultMac(family, index);
    wifiMac[1] = 'W';
    fields.update({{"apEnabled", true},
                   {"apAuth", static_cast<unsigned>(protocol::WifiAuth::Wpa2)},
                   {"apSsid", Numbered("sim-ap-", index)},
                   {"apPassword", Numbered("ap-pw-", index)},
                   {"staAuth", static_cast<unsigned>(protocol::WifiAuth::None)},
                   {"wifiMac", protocol::FormatMacUpper(wifiMac)},
                   {"wifiIp", "192.168.4.1"},
                   {"wifiNetmask", "255.255.255.0"},
                   {"wifiGateway", "192.168.4.254"},
                   {"wifiPresent", true}});
    return fields;
}

} // namespace

protocol::MacAddress DefaultMac(DeviceFamily family, std::size_t index) {
    return {0x02, 'N', 'X', FamilyNumber(family), Low(index >> 8), Low(index)};
}

std::string DefaultPassword(std::size_t index) {
    return Numbered("pw-", index);
}

SimulatedDevice MakeDefaultDevice(DeviceFamily family, std::size_t index) {
    // The reply's framing: what no field of the table sets.
    std::vector<Byte> reply = protocol::Framing(family, protocol::Message::FindReply);
    const json fields = DefaultFields(family, index);
    for (const auto& entry : fields.items()) {
        const auto* field = protocol::FindField(family, protocol::Message::FindReply, entry.key());
        json value = entry.value();
        if (protocol::IsTextKind(field->kind)) {
            // A long device number cuts the text, as a device cuts what does not fit.
            value = value.get<std::string>().substr(0, field->span.size - 1);
        }
        if (const auto error = WriteReplyField(reply, *field, value)) {
            throw std::logic_error("default " + entry.key() + ": " + *error);
        }
    }
    return {family, std::move(reply)};
}

} // namespace nimbrax::devsim
