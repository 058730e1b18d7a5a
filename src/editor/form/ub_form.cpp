/*
 * Fills the form from a UB record, or resets it when the bytes do not parse. Addresses and MAC are
 * shown first; the relay address and name are then cleared in the stored record if erased, and the
 * record is parsed again for the rest. The noted texts let a save return unchanged boxes as the
 * device's own bytes.
 */
#include "editor/form/ub_form.h"

#include "editor/form/detail_form.h"
#include "editor/form/form_fields.h"
#include "editor/form/mode_states.h"
#include "editor/window_controls.h"
#include "protocol/ub_protocol.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {

void FillUbForm(ui::TemplateDialog& window, std::span<protocol::Byte> record,
                ReportedTexts& texts) {
    const auto reported = protocol::ParseUbRecord(record);
    if (!reported) {
        ResetDetailForm(window);
        return;
    }
    ShowAddresses(window, ids::kWiredAddressing,
                  {reported->ip(), reported->netmask(), reported->gateway()});
    ShowMac(window, ids::kMacAddress, reported->mac());
    // Changes the caller's record, hence only after the parse above has succeeded.
    protocol::ClearErasedText(record, protocol::ub_layout::kRelayAddress);
    protocol::ClearErasedText(record, protocol::ub_layout::kName);
    // The second parse makes the displayed texts agree with the bytes noted below; it is
    // dereferenced on the assumption that clearing texts keeps the record valid.
    const protocol::UbRecord r = *protocol::ParseUbRecord(record);
    namespace layout = protocol::ub_layout;
    texts.Show(window, ids::kRelayAddress, r.relayAddress(),
               protocol::FieldBytes(record, layout::kRelayAddress));
    texts.Show(window, ids::kName, r.name(), protocol::FieldBytes(record, layout::kName));
    window.setControlText(ids::kRelayPort, QString::number(r.relayPort()));
    ShowWiredDhcp(window, r.dhcp());
    // The family is fixed to UB, so server mode disables the port here.
    ShowReportedMode(window, protocol::DeviceFamily::UB, r.mode());
}

} // namespace nimbrax::editor
