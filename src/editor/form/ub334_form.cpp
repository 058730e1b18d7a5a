/*
 * Fills the form from a Ub334 record in two passes over the same bytes. The first parse gives the
 * addresses and MAC; then erased texts are cleared in the stored record, and a second parse
 * supplies the remaining fields. Each text box is noted with its bytes for the save, and the
 * helpers that set enabled states run in an order that matters.
 */
#include "editor/form/ub334_form.h"

#include "editor/form/detail_form.h"
#include "editor/form/form_fields.h"
#include "editor/form/mode_states.h"
#include "editor/window_controls.h"
#include "protocol/ub334_protocol.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>

namespace nimbrax::editor {
namespace {

// The station decides whether the Wi-Fi addressing can be edited at all; within it, Wi-Fi
// DHCP leaves the addresses to the network.
void ShowWifiAddressing(ui::TemplateDialog& window, const protocol::Ub334Record& r) {
    // With station 1 and DHCP 1 the DHCP box is enabled and the addresses are not; with station 1
    // and DHCP 0 both are. With station 0 all are disabled, though the box still shows the
    // reported DHCP state.
    const bool station = r.staEnabled() == 1;
    const bool dhcp = r.wifiDhcp() == 1;
    window.setControlEnabled(ids::kWifiDhcp, station);
    window.button(ids::kWifiDhcp)->setChecked(dhcp);
    for (int id : ids::kWifiAddressing) {
        window.setControlEnabled(id, station && !dhcp);
    }
}

} // namespace

void FillUb334Form(ui::TemplateDialog& window, protocol::DeviceFamily family,
                   std::span<protocol::Byte> record, ReportedTexts& texts) {
    const auto reported = protocol::ParseUb334Record(record);
    if (!reported) {
        ResetDetailForm(window);
        // The reset leaves enabled states alone, so the Wi-Fi settings need this call of their
        // own.
        EnableWifiSetControl(window, false);
        return;
    }
    // Comes before ShowWifiAddressing, which sets the Wi-Fi DHCP box and addresses by the station;
    // the other way round this call could overwrite that.
    EnableWifiSetControl(window, reported->wifiPresent() == 1);
    ShowAddresses(window, ids::kWiredAddressing,
                  {reported->ip(), reported->netmask(), reported->gateway()});
    ShowMac(window, ids::kMacAddress, reported->mac());
    // Writes into the caller's stored record, so it waits until the bytes have proved to be a
    // valid record.
    protocol::ClearErasedText(record, protocol::ub_layout::kRelayAddress);
    protocol::ClearErasedText(record, protocol::ub_layout::kName);
    // Parsed again so that the texts shown match the cleared bytes. The unchecked dereference
    // relies on the clearing leaving a record that still parses.
    const protocol::Ub334Record r = *protocol::ParseUb334Record(record);
    // Used only after the clearing, so an erased text is noted with its cleared bytes, the ones a
    // save sends back while the box is unchanged.
    const auto field = [&record](protocol::FieldSpan span) {
        return protocol::FieldBytes(record, span);
    };
    namespace layout = protocol::ub334_layout;
    texts.Show(window, ids::kRelayAddress, r.relayAddress(),
               field(protocol::ub_layout::kRelayAddress));
    window.setControlText(ids::kRelayPort, QString::number(r.relayPort()));
    texts.Show(window, ids::kName, r.name(), field(protocol::ub_layout::kName));
    // For UB3 the group list keeps whatever selection it had.
    if (family == protocol::DeviceFamily::UBQuin) {
        SelectItem(window, ids::kGroup, r.group());
    }
    // Only 1 means on, as for the station's addressing below.
    window.button(ids::kApEnabled)->setChecked(r.apEnabled() == 1);
    window.button(ids::kStaEnabled)->setChecked(r.staEnabled() == 1);
    texts.Show(window, ids::kApSsid, r.apSsid(), field(layout::kApSsid));
    texts.Show(window, ids::kStaSsid, r.staSsid(), field(layout::kStaSsid));
    texts.Show(window, ids::kApPassword, r.apPassword(), field(layout::kApPassword));
    texts.Show(window, ids::kStaPassword, r.staPassword(), field(layout::kStaPassword));
    SelectItem(window, ids::kApAuth, r.apAuth());
    SelectItem(window, ids::kStaAuth, r.staAuth());
    ShowAddresses(window, ids::kWifiAddressing, {r.wifiIp(), r.wifiNetmask(), r.wifiGateway()});
    ShowMac(window, ids::kWifiMac, r.wifiMac());
    ShowWifiAddressing(window, r);
    ShowWiredDhcp(window, r.dhcp());
    ShowReportedMode(window, family, r.mode());
}

} // namespace nimbrax::editor
