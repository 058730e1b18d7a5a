/*
 * Builds the column set of the device list and installs it in the window. Small helpers fix the
 * kind of value a column holds, DeviceListColumns puts the columns in order, and
 * SetupDeviceListColumns picks the set by the family radio. Cells meet their columns by position
 * alone, so the order here has to match the order in which DeviceListRow and the list fill produce
 * their texts.
 */
#include "editor/list/list_columns.h"

#include "editor/family/family_radios.h"
#include "editor/window_controls.h"
#include "ui/template_dialog.h"

#include <QCoreApplication>

namespace nimbrax::editor {
namespace {

using ui::ColumnKind;
using ui::ColumnRole;
using ui::ListColumn;

// Translates at the time of the call, so columns already built keep the language they were built
// in. The literals are marked with QT_TRANSLATE_NOOP where they stand, because the translation
// tools cannot see them through this parameter.
QString Header(const char* header) {
    return QCoreApplication::translate("DeviceList", header);
}

ListColumn Text(const char* header, int width, ColumnRole role = ColumnRole::None,
                bool filtered = false) {
    return {Header(header), width, ColumnKind::Text, role, filtered};
}

ListColumn Number(const char* header, int width) {
    return {Header(header), width, ColumnKind::Number, ColumnRole::None, false};
}

ListColumn Address(const char* header, int width, ColumnRole role = ColumnRole::None,
                   bool filtered = false) {
    return {Header(header), width, ColumnKind::Ipv4, role, filtered};
}

// A MAC column is filtered in each case, so there is no parameter for it as in Text and Address.
ListColumn Mac(const char* header, int width, ColumnRole role = ColumnRole::None) {
    return {Header(header), width, ColumnKind::Mac, role, true};
}

// A column of the Wi-Fi interface: read out with what sets it apart from the wired one's.
ListColumn Wifi(ListColumn column, const char* spokenHeader) {
    // The visible header stays as it was: the Wi-Fi address column still shows "IP" and is read
    // out as "Wi-Fi IP".
    column.spokenHeader = Header(spokenHeader);
    return column;
}

} // namespace

// Without the type there are 13 columns: NO, Name, five wired, five Wi-Fi and Adapter. With it
// there are 14, and everything from Name on moves one to the right, as the row texts must too.
std::vector<ui::ListColumn> DeviceListColumns(bool withDeviceType) {
    // Wired interface, then Wi-Fi interface, then the adapter the device answered on.
    std::vector<ListColumn> columns{Number(QT_TRANSLATE_NOOP("DeviceList", "NO"), 50)};
    if (withDeviceType) {
        columns.push_back(Text(QT_TRANSLATE_NOOP("DeviceList", "Type"), 60));
    }
    columns.push_back(Text(QT_TRANSLATE_NOOP("DeviceList", "Name"), withDeviceType ? 140 : 100,
                           ColumnRole::Name, true));
    // The wired MAC alone carries the DeviceMac role; the Wi-Fi one has none, so the role stays
    // unambiguous.
    columns.push_back(Mac(QT_TRANSLATE_NOOP("DeviceList", "Mac"), withDeviceType ? 120 : 140,
                          ColumnRole::DeviceMac));
    columns.insert(
        columns.end(),
        {Address(QT_TRANSLATE_NOOP("DeviceList", "IP"), 110, ColumnRole::DeviceIp, true),
         Address(QT_TRANSLATE_NOOP("DeviceList", "Netmask"), 110),
         Address(QT_TRANSLATE_NOOP("DeviceList", "Gateway"), 110),
         Number(QT_TRANSLATE_NOOP("DeviceList", "DHCP"), 50),
         Wifi(Mac(QT_TRANSLATE_NOOP("DeviceList", "Mac"), 120),
              QT_TRANSLATE_NOOP("DeviceList", "Wi-Fi Mac")),
         Wifi(Address(QT_TRANSLATE_NOOP("DeviceList", "IP"), 110, ColumnRole::None, true),
              QT_TRANSLATE_NOOP("DeviceList", "Wi-Fi IP")),
         Wifi(Address(QT_TRANSLATE_NOOP("DeviceList", "Netmask"), 110),
              QT_TRANSLATE_NOOP("DeviceList", "Wi-Fi Netmask")),
         Wifi(Address(QT_TRANSLATE_NOOP("DeviceList", "Gateway"), 110),
              QT_TRANSLATE_NOOP("DeviceList", "Wi-Fi Gateway")),
         Wifi(Number(QT_TRANSLATE_NOOP("DeviceList", "DHCP"), 50),
              QT_TRANSLATE_NOOP("DeviceList", "Wi-Fi DHCP")),
         Address(QT_TRANSLATE_NOOP("DeviceList", "Adapter"), 110, ColumnRole::Adapter)});
    return columns;
}

void SetupDeviceListColumns(ui::TemplateDialog& window) {
    // The radio is read at the moment of the call, so this has to run again after the family
    // changes.
    window.deviceList(ids::kDeviceList)
        ->setColumns(DeviceListColumns(IsFamilyChecked(window, protocol::DeviceFamily::UBQuin)));
}

} // namespace nimbrax::editor
