/*
 * Builds the column set of the device list and installs it in the window. The helpers fix the kind
 * of value a column holds, DeviceListColumns sets the order, and SetupDeviceListColumns chooses by
 * the family radio whether the device type is included. Headers are passed on as the literals
 * given, without translation.
 */
#include "editor/list_columns.h"

#include "editor/family_radios.h"
#include "editor/window_controls.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {
namespace {

using ui::ColumnKind;
using ui::ColumnRole;
using ui::ListColumn;

ListColumn Text(const char* header, int width, ColumnRole role = ColumnRole::None,
                bool filtered = false) {
    return {header, width, ColumnKind::Text, role, filtered};
}

ListColumn Number(const char* header, int width) {
    return {header, width, ColumnKind::Number, ColumnRole::None, false};
}

ListColumn Address(const char* header, int width, ColumnRole role = ColumnRole::None,
                   bool filtered = false) {
    return {header, width, ColumnKind::Ipv4, role, filtered};
}

// Takes no filter parameter: both MAC columns are filtered.
ListColumn Mac(const char* header, int width, ColumnRole role = ColumnRole::None) {
    return {header, width, ColumnKind::Mac, role, true};
}

} // namespace

// Gives 13 columns, or 14 with the type in second place, which moves Name and all after it by one.
std::vector<ui::ListColumn> DeviceListColumns(bool withDeviceType) {
    // Wired interface, then Wi-Fi interface, then the adapter the device answered on.
    std::vector<ListColumn> columns{Number("NO", 50)};
    if (withDeviceType) {
        columns.push_back(Text("Type", 60));
    }
    columns.push_back(Text("Name", withDeviceType ? 140 : 100, ColumnRole::Name, true));
    columns.push_back(Mac("Mac", withDeviceType ? 120 : 140, ColumnRole::DeviceMac));
    // The wired and Wi-Fi groups repeat the same headers, so position tells them apart, and for
    // MAC and IP also the role, which the wired ones alone have.
    columns.insert(columns.end(),
                   {Address("IP", 110, ColumnRole::DeviceIp, true), Address("Netmask", 110),
                    Address("Gateway", 110), Number("DHCP", 50), Mac("Mac", 120),
                    Address("IP", 110, ColumnRole::None, true), Address("Netmask", 110),
                    Address("Gateway", 110), Number("DHCP", 50),
                    Address("Adapter", 110, ColumnRole::Adapter)});
    return columns;
}

// Reads the radio when called, so a change of family needs another call.
void SetupDeviceListColumns(ui::TemplateDialog& window) {
    window.deviceList(ids::kDeviceList)
        ->setColumns(DeviceListColumns(IsFamilyChecked(window, protocol::DeviceFamily::UBQuin)));
}

} // namespace nimbrax::editor
