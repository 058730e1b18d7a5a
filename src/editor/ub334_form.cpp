/*
 * Copies one device record into the controls of the detail form. A first parse decides whether the
 * record can be shown at all and supplies the wired addresses; the erased text fields are then
 * cleared in place and a second parse supplies the rest. A record that does not parse resets the
 * form and switches the Wi-Fi controls off.
 */
#include "editor/ub334_form.h"

#include "editor/control_ids.h"
#include "editor/detail_form.h"
#include "editor/form_fields.h"
#include "editor/mode_states.h"
#include "protocol/ub334_protocol.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>

namespace nimbrax::editor {
namespace {

// The station decides whether the Wi-Fi addressing can be edited at all; within it, Wi-Fi
// DHCP leaves the addresses to the network.
void ShowWifiAddressing(ui::TemplateDialog& window, const protocol::Ub334Record& r) {
    const bool station = r.staEnabled() == 1;
    const bool dhcp = r.wifiDhcp() == 1;
    window.setControlEnabled(ids::kWifiDhcp, station);
    window.button(ids::kWifiDhcp)->setChecked(dhcp);
    for (int id : ids::kWifiAddressing) {
        // With both the station and DHCP on, the checkbox can be used while the three address
        // boxes are disabled.
        window.setControlEnabled(id, station && !dhcp);
    }
}

} // namespace

void FillUb334Form(ui::TemplateDialog& window, protocol::DeviceFamily family,
                   std::span<protocol::Byte> record) {
    const auto reported = protocol::ParseUb334Record(record);
    if (!reported) {
        ResetDetailForm(window);
        EnableWifiSetControl(window, false);
        return;
    }
    // Comes before ShowWifiAddressing, which sets the DHCP checkbox and the address boxes one by
    // one; in the other order this call would overwrite its result.
    EnableWifiSetControl(window, reported->wifiPresent() == 1);
    ShowAddresses(window, ids::kWiredAddressing,
                  {reported->ip(), reported->netmask(), reported->gateway()});
    ShowMac(window, ids::kMacAddress, reported->mac());
    protocol::ClearErasedText(record, protocol::ub_layout::kRelayAddress);
    protocol::ClearErasedText(record, protocol::ub_layout::kName);
    // The clearing works on the caller's own bytes, so the text is taken from a fresh parse. The
    // unchecked dereference relies on the cleared record still parsing.
    const protocol::Ub334Record r = *protocol::ParseUb334Record(record);
    window.setControlText(ids::kRelayAddress, ui::FromUtf8(r.relayAddress()));
    window.setControlText(ids::kRelayPort, QString::number(r.relayPort()));
    window.setControlText(ids::kName, ui::FromUtf8(r.name()));
    // For the other families the group list is not touched here.
    if (family == protocol::DeviceFamily::UBQuin) {
        SelectItem(window, ids::kGroup, r.group());
    }
    // Only 1 means on, as for the station's addressing below.
    window.button(ids::kApEnabled)->setChecked(r.apEnabled() == 1);
    window.button(ids::kStaEnabled)->setChecked(r.staEnabled() == 1);
    window.setControlText(ids::kApSsid, ui::FromUtf8(r.apSsid()));
    window.setControlText(ids::kStaSsid, ui::FromUtf8(r.staSsid()));
    window.setControlText(ids::kApPassword, ui::FromUtf8(r.apPassword()));
    window.setControlText(ids::kStaPassword, ui::FromUtf8(r.staPassword()));
    SelectItem(window, ids::kApAuth, r.apAuth());
    SelectItem(window, ids::kStaAuth, r.staAuth());
    ShowAddresses(window, ids::kWifiAddressing, {r.wifiIp(), r.wifiNetmask(), r.wifiGateway()});
    ShowMac(window, ids::kWifiMac, r.wifiMac());
    ShowWifiAddressing(window, r);
    ShowWiredDhcp(window, r.dhcp());
    ShowReportedMode(window, family, r.mode());
}

} // namespace nimbrax::editor
