#include "editor/save/io_set_command.h"

#include "editor/form/mode_states.h"
#include "editor/window_controls.h"
#include "protocol/device_settings.h"
#include "protocol/display_format.h"
#include "protocol/message_fields.h"
#include "protocol/parse_helpers.h"
#include "ui/ip_address_edit.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <array>

namespace nimbrax::editor {
namespace {

using protocol::SettingValue;

enum class Control { Address, Check, Choice, Text };

// The controls that show a field's value as the save sends it, by the field's key; a field the
// family lacks is left out. The texts the save checks, the mode radios and what is echoed are
// read below.
struct Binding {
    std::string_view key;
    int id;
    Control control;
};

constexpr std::array<Binding, 17> kBindings{{
    {"ip", ids::kIpAddress, Control::Address},
    {"netmask", ids::kSubnetMask, Control::Address},
    {"gateway", ids::kGateway, Control::Address},
    {"dhcp", ids::kDhcp, Control::Check},
    {"group", ids::kGroup, Control::Choice}, // sent whether the list is shown or not
    {"apEnabled", ids::kApEnabled, Control::Check},
    {"apAuth", ids::kApAuth, Control::Choice},
    {"apSsid", ids::kApSsid, Control::Text},
    {"apPassword", ids::kApPassword, Control::Text},
    {"staEnabled", ids::kStaEnabled, Control::Check},
    {"staAuth", ids::kStaAuth, Control::Choice},
    {"staSsid", ids::kStaSsid, Control::Text},
    {"staPassword", ids::kStaPassword, Control::Text},
    {"wifiIp", ids::kWifiIp, Control::Address},
    {"wifiNetmask", ids::kWifiSubnetMask, Control::Address},
    {"wifiGateway", ids::kWifiGateway, Control::Address},
    {"wifiDhcp", ids::kWifiDhcp, Control::Check},
}};

// What the control holds; nothing for a list with no item chosen (sent as nothing chosen).
std::optional<SettingValue> ValueOf(const ui::TemplateDialog& window, const Binding& binding,
                                    const ReportedTexts& filled) {
    switch (binding.control) {
    case Control::Address:
        return protocol::FormatIpv4(window.ipAddress(binding.id)->address());
    case Control::Check:
        return std::int64_t{window.button(binding.id)->isChecked() ? 1 : 0};
    case Control::Choice: {
        // The item index is the field value.
        const int index = window.comboBox(binding.id)->currentIndex();
        return index < 0 ? std::nullopt : std::optional<SettingValue>(std::int64_t{index});
    }
    case Control::Text:
        break;
    }
    return filled.TextOf(window, binding.id);
}

// The MAC box's text read back into six bytes, as the form shows it.
std::string NewMac(const std::string& macText) {
    protocol::MacAddress mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        mac[i] = protocol::MacTextByte(macText, static_cast<int>(i));
    }
    return protocol::FormatMacUpper(mac);
}

} // namespace

DeviceCommand BuildIoSetCommand(const ui::TemplateDialog& window, protocol::DeviceFamily family,
                                const IoDevice& device, const IoFormTexts& texts,
                                const ReportedTexts& filled) {
    protocol::DeviceSettings settings(family);
    for (const Binding& binding : kBindings) {
        if (const auto value = ValueOf(window, binding, filled)) {
            settings.put(binding.key, *value);
        }
    }
    settings.put("mac", protocol::FormatMacUpper(device.mac));
    settings.put("newMac", NewMac(texts.macText));
    settings.put("name", texts.name);
    settings.put("relayAddress", texts.relayAddress);
    settings.put("relayPort", std::int64_t{texts.relayPort});
    settings.put("mode", static_cast<std::int64_t>(CheckedMode(window)));
    // Echoed as the device reported them.
    const auto* password = reinterpret_cast<const protocol::Byte*>(device.passwordBytes.data());
    settings.put("password", protocol::FieldText::Reported(
                                 protocol::ByteView(password, device.passwordBytes.size())));
    settings.put("wifiMac", protocol::FormatMacUpper(device.wifiMac));
    const protocol::Encoded command =
        protocol::EncodeMessage(settings, protocol::Message::SetCommand);
    if (!command) {
        return protocol::TextFieldOf(command.refused->key).value_or(protocol::TextField::Name);
    }
    return *command.bytes;
}

} // namespace nimbrax::editor
