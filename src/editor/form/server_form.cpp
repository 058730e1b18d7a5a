/*
 * Shows a server record in the form and then reads the controls back as the snapshot for the save.
 * Both paths, filled and reset, return what the form shows at that moment.
 */
#include "editor/form/server_form.h"

#include "editor/form/detail_form.h"
#include "editor/form/form_fields.h"
#include "editor/window_controls.h"
#include "protocol/server_protocol.h"
#include "ui/plain_text.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {

FormSnapshot FillServerForm(ui::TemplateDialog& window, protocol::ByteView record) {
    const auto r = protocol::ParseServerRecord(record);
    if (!r) {
        ResetDetailForm(window);
        return ReadFormSnapshot(window);
    }
    ShowAddresses(window, ids::kWiredAddressing, {r->ip(), r->netmask(), r->gateway()});
    ShowMac(window, ids::kMacAddress, r->mac());
    window.setControlText(ids::kName, ui::VisibleMarks(ui::FromUtf8(r->name())));
    ShowWiredDhcp(window, static_cast<protocol::Byte>(r->dhcp()));
    // Must follow all the writes above; a snapshot taken earlier would differ from an untouched
    // form and look like an edit.
    return ReadFormSnapshot(window);
}

} // namespace nimbrax::editor
