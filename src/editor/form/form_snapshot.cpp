#include "editor/form/form_snapshot.h"

#include "editor/window_controls.h"
#include "ui/ip_address_edit.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>

namespace nimbrax::editor {

FormSnapshot ReadFormSnapshot(const ui::TemplateDialog& window) {
    FormSnapshot snapshot;
    for (std::size_t i = 0; i < ids::kWiredAddressing.size(); ++i) {
        snapshot.addresses[i] = window.ipAddress(ids::kWiredAddressing[i])->packedAddress();
    }
    snapshot.dhcp = window.button(ids::kDhcp)->isChecked();
    snapshot.macText = window.controlText(ids::kMacAddress).toStdString();
    return snapshot;
}

} // namespace nimbrax::editor
