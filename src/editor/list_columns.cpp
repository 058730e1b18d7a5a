#include "editor/list_columns.h"

#include "editor/control_ids.h"
#include "editor/family_radios.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {

std::vector<ui::ListColumn> DeviceListColumns(bool withDeviceType) {
    // Wired interface, then Wi-Fi interface.
    if (withDeviceType) {
        return {{"NO", 50},       {"Type", 60},     {"Name", 140}, {"Mac", 120}, {"IP", 110},
                {"Netmask", 110}, {"Gateway", 110}, {"DHCP", 50},  {"Mac", 120}, {"IP", 110},
                {"Netmask", 110}, {"Gateway", 110}, {"DHCP", 50}};
    }
    return {{"NO", 50},       {"Name", 100},    {"Mac", 140},     {"IP", 110},
            {"Netmask", 110}, {"Gateway", 110}, {"DHCP", 50},     {"Mac", 120},
            {"IP", 110},      {"Netmask", 110}, {"Gateway", 110}, {"DHCP", 50}};
}

void SetupDeviceListColumns(ui::TemplateDialog& window) {
    window.deviceList(ids::kDeviceList)
        ->setColumns(DeviceListColumns(IsFamilyChecked(window, protocol::DeviceFamily::UBQuin)));
}

} // namespace nimbrax::editor
