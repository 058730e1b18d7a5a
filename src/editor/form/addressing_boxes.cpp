/*
 * Keeps the address controls in step with the DHCP and station-mode check boxes. The wired and
 * Wi-Fi DHCP handlers share FollowDhcpBox and differ only in the box and the three controls they
 * pass.
 */
#include "editor/form/addressing_boxes.h"

#include "editor/window_controls.h"
#include "ui/ip_address_edit.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <array>

namespace nimbrax::editor {
namespace {

using AddressIds = std::array<int, 3>;

void FollowDhcpBox(ui::TemplateDialog& window, int boxId, const AddressIds& addressIds,
                   const std::optional<Addressing>& reported) {
    const bool dhcp = window.button(boxId)->isChecked();
    for (int id : addressIds) {
        window.setControlEnabled(id, !dhcp);
        if (dhcp) {
            window.ipAddress(id)->setAddress({0, 0, 0, 0});
        }
    }
    if (!dhcp && reported) {
        // What the device reported, not what the controls showed before the box was ticked.
        window.ipAddress(addressIds[0])->setAddress(reported->ip);
        window.ipAddress(addressIds[1])->setAddress(reported->netmask);
        window.ipAddress(addressIds[2])->setAddress(reported->gateway);
    }
}

} // namespace

void OnDhcpToggle(ui::TemplateDialog& window, const std::optional<Addressing>& reported) {
    FollowDhcpBox(window, ids::kDhcp, ids::kWiredAddressing, reported);
}

void OnStaToggle(ui::TemplateDialog& window) {
    // One state drives four controls, and only whether they are enabled: the addresses shown stay
    // as they are.
    const bool station = window.button(ids::kStaEnabled)->isChecked();
    window.setControlEnabled(ids::kWifiDhcp, station);
    for (int id : ids::kWifiAddressing) {
        window.setControlEnabled(id, station);
    }
}

void OnWifiDhcpToggle(ui::TemplateDialog& window, const std::optional<Addressing>& reported) {
    FollowDhcpBox(window, ids::kWifiDhcp, ids::kWifiAddressing, reported);
}

} // namespace nimbrax::editor
