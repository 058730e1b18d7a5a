#pragma once

#include "editor/form/record_addressing.h"

#include <optional>

namespace nimbrax::ui {
class TemplateDialog;
}

// The check boxes that switch the form's address controls: wired DHCP, station mode, Wi-Fi
// DHCP. Each runs after its click has changed the box.
namespace nimbrax::editor {

// Ticked: the three wired address controls show 0.0.0.0 and are disabled. Unticked: they are
// enabled and show what the selected device reported, if a device is selected.
void OnDhcpToggle(ui::TemplateDialog& window, const std::optional<Addressing>& reported);

// The Wi-Fi DHCP box and the Wi-Fi address controls follow the station-mode box.
void OnStaToggle(ui::TemplateDialog& window);

// As OnDhcpToggle, for the Wi-Fi address controls.
void OnWifiDhcpToggle(ui::TemplateDialog& window, const std::optional<Addressing>& reported);

} // namespace nimbrax::editor
