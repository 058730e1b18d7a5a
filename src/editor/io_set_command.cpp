#include "editor/io_set_command.h"

#include "editor/control_ids.h"
#include "editor/mode_states.h"
#include "protocol/parse_helpers.h"
#include "protocol/ub_protocol.h"
#include "ui/ip_address_edit.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>

namespace nimbrax::editor {
namespace {

protocol::UbSettings ReadUbSettings(const ui::TemplateDialog& window, const IoDevice& device,
                                    const IoFormTexts& texts) {
    protocol::UbSettings settings;
    settings.mac = device.mac;
    settings.ip = window.ipAddress(ids::kIpAddress)->address();
    settings.netmask = window.ipAddress(ids::kSubnetMask)->address();
    settings.gateway = window.ipAddress(ids::kGateway)->address();
    settings.dhcp = window.button(ids::kDhcp)->isChecked();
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

} // namespace

DeviceCommand BuildIoSetCommand(const ui::TemplateDialog& window, const IoDevice& device,
                                const IoFormTexts& texts) {
    return CommandOf(protocol::BuildUbSetCommand(ReadUbSettings(window, device, texts)));
}

} // namespace nimbrax::editor
