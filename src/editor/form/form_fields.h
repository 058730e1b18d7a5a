#pragma once

#include "editor/form/record_addressing.h"
#include "protocol/bytes.h"

#include <array>

namespace nimbrax::ui {
class TemplateDialog;
}

// Writing what a device reported into the form's controls, for every family's form fill.
namespace nimbrax::editor {

// The three address controls (IP, subnet mask, gateway), the first byte in the first field.
void ShowAddresses(ui::TemplateDialog& window, const std::array<int, 3>& addressIds,
                   const Addressing& addressing);

// A MAC box: "00:1A:2B:3C:4D:5E".
void ShowMac(ui::TemplateDialog& window, int id, const protocol::MacAddress& mac);

// The wired DHCP box ticked when the device reported 1, the wired addresses then disabled.
void ShowWiredDhcp(ui::TemplateDialog& window, protocol::Byte dhcp);

// Item `value` of a list whose item index is the field value; no item for a value beyond it.
void SelectItem(ui::TemplateDialog& window, int comboId, protocol::Byte value);

} // namespace nimbrax::editor
