#include "editor/form/form_settings.h"

#include "editor/window_controls.h"
#include "protocol/display_format.h"
#include "protocol/message_fields.h"
#include "protocol/parse_helpers.h"
#include "protocol/setting_values.h"
#include "ui/ip_address_edit.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <array>

namespace nimbrax::editor {
namespace {

using protocol::SettingValue;

enum class Control { Address, Check, Choice, Text };

// The control that shows each field the form sends, by the field's key. The mode radios, the
// port and the MAC text are read below.
struct Binding {
    std::string_view key;
    int id;
    Control control;
};

constexpr std::array<Binding, 19> kBindings{{
    {"ip", ids::kIpAddress, Control::Address},
    {"netmask", ids::kSubnetMask, Control::Address},
    {"gateway", ids::kGateway, Control::Address},
    {"dhcp", ids::kDhcp, Control::Check},
    {"name", ids::kName, Control::Text},
    {"relayAddress", ids::kRelayAddress, Control::Text},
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
    return filled.TextOf(binding.id, window.edit(binding.id)->text());
}

std::string TextIn(const ui::TemplateDialog& window, int id) {
    return window.edit(id)->text().toStdString();
}

// The first mode radio on, client mode when none is: the radios' order is the mode's value.
std::int64_t CheckedMode(const ui::TemplateDialog& window) {
    for (std::size_t mode = 0; mode < ids::kModeRadios.size(); ++mode) {
        if (window.button(ids::kModeRadios[mode])->isChecked()) {
            return static_cast<std::int64_t>(mode);
        }
    }
    return 0;
}

void Put(protocol::DeviceSettings& settings, std::string_view key,
         const std::optional<SettingValue>& value) {
    if (value) {
        settings.put(key, *value);
    } else {
        settings.erase(key);
    }
}

// The MAC box's text as the family's command carries it: the server family's twelve digits,
// an I/O family's new MAC read pair by pair.
void PutMacText(protocol::DeviceSettings& settings, const std::string& text) {
    if (protocol::FindRow(settings.family(), "macText") != nullptr) {
        const auto digits = protocol::MacTextToDigits(text);
        Put(settings, "macText",
            digits ? std::optional<SettingValue>(protocol::FieldText(*digits)) : std::nullopt);
        return;
    }
    protocol::MacAddress mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        mac[i] = protocol::MacTextByte(text, static_cast<int>(i));
    }
    Put(settings, "newMac", protocol::FormatMacUpper(mac));
}

} // namespace

FormSettings ReadFormSettings(const ui::TemplateDialog& window,
                              const protocol::DeviceSettings& reported,
                              const ReportedTexts& filled) {
    const protocol::DeviceFamily family = reported.family();
    FormSettings form{reported, {}};
    FormTexts& texts = form.texts;
    texts.name = TextIn(window, ids::kName);
    texts.relayAddress = TextIn(window, ids::kRelayAddress);
    texts.relayAddressEdited =
        !filled.IsUnchanged(ids::kRelayAddress, window.edit(ids::kRelayAddress)->text());
    texts.relayPort = TextIn(window, ids::kRelayPort);
    texts.macText = TextIn(window, ids::kMacAddress);
    for (const Binding& binding : kBindings) {
        const protocol::FieldRow* row = protocol::FindRow(family, binding.key);
        if (row != nullptr && row->set.present()) {
            Put(form.settings, binding.key, ValueOf(window, binding, filled));
        }
    }
    PutMacText(form.settings, texts.macText);
    if (const protocol::FieldRow* port = protocol::FindRow(family, "relayPort")) {
        const auto parsed = protocol::ParseValue(*port, texts.relayPort);
        const auto* value = std::get_if<SettingValue>(&parsed);
        Put(form.settings, port->key, value ? std::optional(*value) : std::nullopt);
    }
    if (protocol::FindRow(family, "mode") != nullptr) {
        form.settings.put("mode", CheckedMode(window));
    }
    return form;
}

} // namespace nimbrax::editor
