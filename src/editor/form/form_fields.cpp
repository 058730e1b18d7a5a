/*
 * Fills the form's controls from values the family fills have already parsed, so nothing here
 * checks the record itself. ShowAddresses relies on the ids and the addresses sharing one order.
 */
#include "editor/form/form_fields.h"

#include "editor/window_controls.h"
#include "protocol/display_format.h"
#include "ui/ip_address_edit.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <QComboBox>

namespace nimbrax::editor {

void ShowAddresses(ui::TemplateDialog& window, const std::array<int, 3>& addressIds,
                   const Addressing& addressing) {
    window.ipAddress(addressIds[0])->setAddress(addressing.ip);
    window.ipAddress(addressIds[1])->setAddress(addressing.netmask);
    window.ipAddress(addressIds[2])->setAddress(addressing.gateway);
}

void ShowMac(ui::TemplateDialog& window, int id, const protocol::MacAddress& mac) {
    window.setControlText(id, ui::FromUtf8(protocol::FormatMacUpper(mac)));
}

void ShowWiredDhcp(ui::TemplateDialog& window, protocol::Byte dhcp) {
    const bool on = dhcp == 1;
    window.button(ids::kDhcp)->setChecked(on);
    // Runs for both outcomes: a byte of 0 or 2 enables the addresses again after a device with
    // DHCP had them disabled.
    for (int id : ids::kWiredAddressing) {
        window.setControlEnabled(id, !on);
    }
}

void SelectItem(ui::TemplateDialog& window, int comboId, protocol::Byte value) {
    QComboBox* combo = window.comboBox(comboId);
    // Index -1 clears the selection. With four items, 3 picks the last and 4 picks none, which the
    // save then reads as a field without a value.
    combo->setCurrentIndex(value < combo->count() ? value : -1);
}

} // namespace nimbrax::editor
