/*
 * Lays out the main window as constant data: the control rows, the order in which Tab visits them,
 * and the template that ties both to the window's size, font and style. MainWindowTemplate returns
 * that one static object. The ids come from control_ids.h, and the texts carry the "MainWindow"
 * context, which has to agree with the context named in the template. Because a tab order is
 * given, it replaces the order of the rows: a new control that should be reached by keyboard needs
 * an entry in kTabOrder as well as a row.
 */
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/translatable.h"

namespace nimbrax::resources {
namespace {

using enum ControlKind;
using namespace main_window_ids;

// StyleAutoHScroll lets a text longer than its box scroll sideways; without it, typing would stop
// at the box's edge. The two Wi-Fi password boxes add StylePassword to this set.
constexpr std::uint32_t kEdit = StyleAutoHScroll | StyleBorder | StyleTabStop;
// The scroll bar lets the open list hold more entries than fit its height. Sorting is left to each
// row: kAdapterCombo, kApAuth and kStaAuth add StyleSorted, so an entry's position there need not
// be the order it was added in. kGroup does without it: sorted as text, 10 would come before 2.
constexpr std::uint32_t kCombo = StyleVScroll | StyleTabStop;
// Each label starts a new group and so ends the one before it. The first "IP Address" label closes
// the group that kClientMode opened, which runs on past the mode buttons over the device list and
// the three address boxes.
constexpr std::uint32_t kLabel = StyleGroup;

// The fields are positional, and the last four are all plain integers (x, y, width, height), so
// swapped values still compile. The three group boxes have neither id nor text; FindDescription
// names them by their corners (6, 145), (6, 194) and (6, 264), which must change in both places.
// kSecondAddress and kGroup share the corner (68, 179), so showing both would lay one over the
// other. The height of a drop-down list includes its opened part, which is why kAdapterCombo is
// 276 high in a single line of the form.
constexpr ControlTemplate kControls[] = {
    {kFindButton, PushButton, StyleTabStop, NIMBRAX_TEXT("MainWindow", "찾 기"), 421, 17, 27, 12},
    {kServerRadio, AutoRadioButton, StyleGroup, NIMBRAX_TEXT("MainWindow", "Nimbrax Orvo™ 서버"),
     20, 21, 74, 8},
    {kUbRadio, AutoRadioButton, 0, NIMBRAX_TEXT("MainWindow", "Nimbrax Eluk™"), 104, 21, 54, 8},
    {kClientMode, AutoRadioButton, StyleGroup, NIMBRAX_TEXT("MainWindow", "Client Mode"), 160, 153,
     67, 8},
    {kStandaloneMode, AutoRadioButton, 0, NIMBRAX_TEXT("MainWindow", "Standalone Mode"), 160, 167,
     67, 8},
    {kServerMode, AutoRadioButton, 0, NIMBRAX_TEXT("MainWindow", "Server Mode"), 160, 180, 68, 8},
    {kDeviceList, ListView,
     StyleReportView | StyleShowSelectionAlways | StyleAlignLeft | StyleBorder | StyleTabStop, "",
     4, 30, 454, 112},
    {kIpAddress, IpAddress, StyleTabStop, "", 69, 201, 84, 10},
    {kSubnetMask, IpAddress, StyleTabStop, "", 69, 212, 84, 10},
    {kGateway, IpAddress, StyleTabStop, "", 69, 223, 84, 10},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "IP Address"), 12, 202, 52, 8},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "Subnet Mask"), 12, 213, 52, 8},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "Gateway"), 10, 224, 52, 8},
    {kSaveButton, PushButton, StyleMultiLine | StyleTabStop, NIMBRAX_TEXT("MainWindow", "설정저장"),
     382, 230, 60, 19},
    {kCloseButton, PushButton, StyleTabStop, NIMBRAX_TEXT("MainWindow", "닫 기"), 405, 334, 47, 15},
    {kNoControlId, GroupBox, 0, "", 6, 194, 297, 69},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "MAC Address"), 19, 236, 44, 8},
    {kMacAddress, Edit, kEdit, "", 69, 234, 84, 12},
    {kRelayAddressLabel, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "Nimbrax Orvo주소1"), 10,
     155, 54, 8},
    {kRelayAddress, Edit, kEdit, "", 68, 151, 85, 12},
    {kDhcp, AutoCheckBox, StyleTabStop, NIMBRAX_TEXT("MainWindow", "DHCP 사용"), 164, 202, 47, 8},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "Name"), 18, 249, 44, 8},
    {kName, Edit, kEdit, "", 69, 247, 84, 12},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "포트"), 12, 168, 51, 8},
    {kRelayPort, Edit, kEdit, "", 68, 165, 85, 12},
    {kChangePasswordButton, PushButton, StyleTabStop,
     NIMBRAX_TEXT("MainWindow", "비밀번호변경하기"), 375, 161, 69, 14},
    {kNoControlId, GroupBox, 0, "", 6, 145, 297, 49},
    {kSecondAddressLabel, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "Nimbrax Orvo주소2"), 7,
     181, 55, 8},
    {kSecondAddress, Edit, kEdit, "", 68, 179, 85, 12},
    {kNoControlId, LeftText, kLabel, NIMBRAX_TEXT("MainWindow", "Network Adapter"), 5, 6, 56, 8},
    {kAdapterCombo, DropDownList, StyleSorted | kCombo, "", 65, 4, 341, 276},
    {kUb3Radio, AutoRadioButton, 0, NIMBRAX_TEXT("MainWindow", "Nimbrax Eluk™ 2"), 173, 21, 63, 8},
    {kApSsidLabel, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "AP SSID"), 11, 289, 38, 8},
    {kApAuthLabel, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "AP Auth type"), 10, 302, 39, 8},
    {kApPasswordLabel, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "AP Password"), 8, 315, 41, 8},
    {kApSsid, Edit, kEdit, "", 54, 286, 67, 12},
    {kApPassword, Edit, StylePassword | kEdit, "", 54, 312, 67, 12},
    {kApAuth, DropDownList, StyleSorted | kCombo, "", 54, 299, 67, 116},
    {kStaSsidLabel, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "STA SSID"), 130, 289, 46, 8},
    {kStaAuthLabel, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "STA Auth type"), 130, 302, 46,
     8},
    {kStaPasswordLabel, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "STA Password"), 130, 315, 46,
     8},
    {kStaSsid, Edit, kEdit, "", 180, 286, 67, 12},
    {kStaPassword, Edit, StylePassword | kEdit, "", 180, 312, 67, 12},
    {kStaAuth, DropDownList, StyleSorted | kCombo, "", 180, 299, 67, 116},
    {kApEnabled, AutoCheckBox, StyleTabStop, NIMBRAX_TEXT("MainWindow", "AP 모드 사용"), 54, 273,
     56, 8},
    {kStaEnabled, AutoCheckBox, StyleTabStop, NIMBRAX_TEXT("MainWindow", "STA 모드 사용"), 180, 274,
     61, 8},
    {kWifiSubnetMask, IpAddress, StyleTabStop, "", 303, 291, 84, 10},
    {kWifiGateway, IpAddress, StyleTabStop, "", 303, 302, 84, 10},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "IP Address"), 253, 280, 45, 8},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "Subnet Mask"), 253, 292, 45, 8},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "Gateway"), 253, 303, 45, 8},
    {kNoControlId, RightText, kLabel, NIMBRAX_TEXT("MainWindow", "MAC Address"), 253, 315, 44, 8},
    {kWifiMac, Edit, kEdit, "", 303, 313, 84, 12},
    {kWifiDhcp, AutoCheckBox, StyleTabStop, NIMBRAX_TEXT("MainWindow", "DHCP 사용"), 396, 280, 47,
     8},
    {kNoControlId, GroupBox, 0, "", 6, 264, 450, 68},
    {kQuinRadio, AutoRadioButton, 0, NIMBRAX_TEXT("MainWindow", "Nimbrax Eluk™ Quin"), 248, 21, 78,
     8},
    {kGroup, DropDownList, kCombo, "", 68, 179, 42, 358},
    {kWifiIp, IpAddress, StyleTabStop, "", 303, 279, 84, 10},
};

// As the eye reads the window: the adapter, the families and the find, the list, then each group
// of the form column by column, and closing last. Radio buttons are tab stops too, so that every
// family and mode can be chosen from the keyboard.
constexpr int kTabOrder[] = {
    kAdapterCombo, kServerRadio,    kUbRadio,        kUb3Radio,   kQuinRadio,
    kFindButton,   kDeviceList,     kRelayAddress,   kRelayPort,  kSecondAddress,
    kGroup,        kClientMode,     kStandaloneMode, kServerMode, kChangePasswordButton,
    kIpAddress,    kSubnetMask,     kGateway,        kMacAddress, kName,
    kDhcp,         kSaveButton,     kApEnabled,      kApSsid,     kApAuth,
    kApPassword,   kStaEnabled,     kStaSsid,        kStaAuth,    kStaPassword,
    kWifiIp,       kWifiSubnetMask, kWifiGateway,    kWifiMac,    kWifiDhcp,
    kCloseButton,
};

// Of the dialogs described in this folder, this one alone has WindowVisible and WindowAppWindow.
// The size must keep room for the outermost controls: the device list ends at 4 + 454 = 458 of 464
// across, the close button at 334 + 15 = 349 of 355 down. The template only refers to the rows and
// the tab order, so both have to remain static.
constexpr DialogTemplate kTemplate{
    kMainWindowTemplateId,
    NIMBRAX_TEXT("MainWindow", "Nimbrax Detector - (주)토르바네"),
    "Arial",
    10,
    464,
    355,
    WindowPopup | WindowVisible | WindowCaption | WindowSystemMenu | WindowModalFrame |
        WindowSetFont | WindowAppWindow,
    kControls,
    kTabOrder,
    kMainWindowTextContext,
};

} // namespace

// The reference stays valid for the whole run, and the spans inside it point at static arrays, so
// a copy of the template is usable too.
const DialogTemplate& MainWindowTemplate() {
    return kTemplate;
}

} // namespace nimbrax::resources
