/*
 * Turns the form of an I/O device into the bytes of its family's set command. The wired settings
 * are read first into a structure both command layouts share; for a plain UB record that is all,
 * otherwise it is copied into a wider structure that adds the group and the Wi-Fi settings. Values
 * come from three places: the controls, texts the caller has already taken from the form, and the
 * device itself. Nothing is sent here: the result is the packet, or the text field that could not
 * be encoded.
 */
#include "editor/io_set_command.h"

#include "editor/control_ids.h"
#include "editor/mode_states.h"
#include "protocol/parse_helpers.h"
#include "protocol/ub334_protocol.h"
#include "ui/ip_address_edit.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <QComboBox>

namespace nimbrax::editor {
namespace {

// The id must name a button of the form, since the result of the lookup is used directly.
bool Ticked(const ui::TemplateDialog& window, int id) {
    return window.button(id)->isChecked();
}

protocol::UbSettings ReadUbSettings(const ui::TemplateDialog& window, const IoDevice& device,
                                    const IoFormTexts& texts) {
    protocol::UbSettings settings;
    // Kept apart from newMac, which comes from the form's text, so editing the MAC does not lose
    // which device is meant.
    settings.mac = device.mac;
    settings.ip = window.ipAddress(ids::kIpAddress)->address();
    settings.netmask = window.ipAddress(ids::kSubnetMask)->address();
    settings.gateway = window.ipAddress(ids::kGateway)->address();
    settings.dhcp = Ticked(window, ids::kDhcp);
    // The loop follows the size of the array, not the length of the text, so each byte of the new
    // MAC is set.
    for (std::size_t i = 0; i < settings.newMac.size(); ++i) {
        settings.newMac[i] = protocol::MacTextByte(texts.macText, static_cast<int>(i));
    }
    settings.relayAddress = texts.relayAddress;
    settings.mode = static_cast<protocol::Byte>(CheckedMode(window));
    settings.relayPort = texts.relayPort;
    settings.name = texts.name;
    settings.password = device.passwordBytes;
    return settings;
}

// The item index is the field value; no item chosen is sent as 0xFF.
std::optional<protocol::Byte> ChosenItem(const ui::TemplateDialog& window, int comboId) {
    // Qt gives -1 when nothing is chosen. That becomes nullopt, which keeps it distinct from item
    // 0; item 2 gives the byte 2.
    const int index = window.comboBox(comboId)->currentIndex();
    return index < 0 ? std::nullopt : std::optional(static_cast<protocol::Byte>(index));
}

protocol::WifiSettings ReadWifiSettings(const ui::TemplateDialog& window,
                                        const protocol::MacAddress& wifiMac,
                                        const ReportedTexts& filled) {
    protocol::WifiSettings wifi;
    wifi.apEnabled = Ticked(window, ids::kApEnabled);
    wifi.apAuth = ChosenItem(window, ids::kApAuth);
    wifi.apSsid = filled.TextOf(window, ids::kApSsid);
    wifi.apPassword = filled.TextOf(window, ids::kApPassword);
    wifi.staEnabled = Ticked(window, ids::kStaEnabled);
    wifi.staAuth = ChosenItem(window, ids::kStaAuth);
    wifi.staSsid = filled.TextOf(window, ids::kStaSsid);
    wifi.staPassword = filled.TextOf(window, ids::kStaPassword);
    wifi.wifiMac = wifiMac;
    wifi.wifiIp = window.ipAddress(ids::kWifiIp)->address();
    wifi.wifiNetmask = window.ipAddress(ids::kWifiSubnetMask)->address();
    wifi.wifiGateway = window.ipAddress(ids::kWifiGateway)->address();
    wifi.wifiDhcp = Ticked(window, ids::kWifiDhcp);
    return wifi;
}

} // namespace

DeviceCommand BuildIoSetCommand(const ui::TemplateDialog& window, protocol::DeviceFamily family,
                                const IoDevice& device, const IoFormTexts& texts,
                                const ReportedTexts& filled) {
    const protocol::UbSettings settings = ReadUbSettings(window, device, texts);
    // The record type decides here, not the family, so UB3 and UB Quin share the path below and
    // differ in the group and in the family passed to the builder.
    if (protocol::Traits(family).recordType != protocol::RecordType::Ub334) {
        return CommandOf(protocol::BuildUbSetCommand(settings));
    }
    protocol::Ub334Settings wide;
    // Assigning through the base reference fills just the UbSettings part. The group keeps its
    // initial value unless the family is UB Quin.
    static_cast<protocol::UbSettings&>(wide) = settings;
    // Sent whether the group list is shown or not; UB3 devices have no group.
    if (family == protocol::DeviceFamily::UBQuin) {
        wide.group = ChosenItem(window, ids::kGroup);
    }
    wide.wifi = ReadWifiSettings(window, device.wifiMac, filled);
    return CommandOf(protocol::BuildUb334SetCommand(family, wide));
}

} // namespace nimbrax::editor
