#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace nimbrax::resources {
namespace {

using enum ControlKind;
using namespace main_window_ids;

constexpr std::uint32_t kEdit = StyleAutoHScroll | StyleBorder | StyleTabStop;
constexpr std::uint32_t kCombo = StyleVScroll | StyleTabStop;
constexpr std::uint32_t kLabel = StyleGroup;

constexpr ControlTemplate kControls[] = {
    {kFindButton, PushButton, StyleTabStop, "찾 기", 421, 17, 27, 12},
    {kServerRadio, AutoRadioButton, StyleGroup, "Nimbrax Orvo™ 서버", 20, 21, 74, 8},
    {kUbRadio, AutoRadioButton, 0, "Nimbrax Eluk™", 104, 21, 54, 8},
    {kClientMode, AutoRadioButton, StyleGroup, "Client Mode", 160, 153, 67, 8},
    {kStandaloneMode, AutoRadioButton, 0, "Standalone Mode", 160, 167, 67, 8},
    {kServerMode, AutoRadioButton, 0, "Server Mode", 160, 180, 68, 8},
    {kDeviceList, ListView,
     StyleReportView | StyleShowSelectionAlways | StyleAlignLeft | StyleBorder | StyleTabStop, "",
     4, 30, 454, 112},
    {kIpAddress, IpAddress, StyleTabStop, "", 69, 201, 84, 10},
    {kSubnetMask, IpAddress, StyleTabStop, "", 69, 212, 84, 10},
    {kGateway, IpAddress, StyleTabStop, "", 69, 223, 84, 10},
    {kNoControlId, RightText, kLabel, "IP Address", 12, 202, 52, 8},
    {kNoControlId, RightText, kLabel, "Subnet Mask", 12, 213, 52, 8},
    {kNoControlId, RightText, kLabel, "Gateway", 10, 224, 52, 8},
    {kSaveButton, PushButton, StyleMultiLine | StyleTabStop, "설정저장", 382, 230, 60, 19},
    {kCloseButton, PushButton, StyleTabStop, "닫 기", 405, 334, 47, 15},
    {kNoControlId, GroupBox, 0, "", 6, 194, 297, 69},
    {kNoControlId, RightText, kLabel, "MAC Address", 19, 236, 44, 8},
    {kMacAddress, Edit, kEdit, "", 69, 234, 84, 12},
    {kRelayAddressLabel, RightText, kLabel, "Nimbrax Orvo주소1", 10, 155, 54, 8},
    {kRelayAddress, Edit, kEdit, "", 68, 151, 85, 12},
    {kDhcp, AutoCheckBox, StyleTabStop, "DHCP 사용", 164, 202, 47, 8},
    {kNoControlId, RightText, kLabel, "Name", 18, 249, 44, 8},
    {kName, Edit, kEdit, "", 69, 247, 84, 12},
    {kNoControlId, RightText, kLabel, "포트", 12, 168, 51, 8},
    {kRelayPort, Edit, kEdit, "", 68, 165, 85, 12},
    {kChangePasswordButton, PushButton, StyleTabStop, "비밀번호변경하기", 375, 161, 69, 14},
    {kNoControlId, GroupBox, 0, "", 6, 145, 297, 49},
    {kSecondAddressLabel, RightText, kLabel, "Nimbrax Orvo주소2", 7, 181, 55, 8},
    {kSecondAddress, Edit, kEdit, "", 68, 179, 85, 12},
    {kNoControlId, LeftText, kLabel, "Network Adapter", 5, 6, 56, 8},
    {kAdapterCombo, DropDownList, StyleSorted | kCombo, "", 65, 4, 341, 276},
    {kUb3Radio, AutoRadioButton, 0, "Nimbrax Eluk™ 2", 173, 21, 63, 8},
    {kApSsidLabel, RightText, kLabel, "AP SSID", 11, 289, 38, 8},
    {kApAuthLabel, RightText, kLabel, "AP Auth type", 10, 302, 39, 8},
    {kApPasswordLabel, RightText, kLabel, "AP Password", 8, 315, 41, 8},
    {kApSsid, Edit, kEdit, "", 54, 286, 67, 12},
    {kApPassword, Edit, StylePassword | kEdit, "", 54, 312, 67, 12},
    {kApAuth, DropDownList, StyleSorted | kCombo, "", 54, 299, 67, 116},
    {kStaSsidLabel, RightText, kLabel, "STA SSID", 130, 289, 46, 8},
    {kStaAuthLabel, RightText, kLabel, "STA Auth type", 130, 302, 46, 8},
    {kStaPasswordLabel, RightText, kLabel, "STA Password", 130, 315, 46, 8},
    {kStaSsid, Edit, kEdit, "", 180, 286, 67, 12},
    {kStaPassword, Edit, StylePassword | kEdit, "", 180, 312, 67, 12},
    {kStaAuth, DropDownList, StyleSorted | kCombo, "", 180, 299, 67, 116},
    {kApEnabled, AutoCheckBox, StyleTabStop, "AP 모드 사용", 54, 273, 56, 8},
    {kStaEnabled, AutoCheckBox, StyleTabStop, "STA 모드 사용", 180, 274, 61, 8},
    {kWifiSubnetMask, IpAddress, StyleTabStop, "", 303, 291, 84, 10},
    {kWifiGateway, IpAddress, StyleTabStop, "", 303, 302, 84, 10},
    {kNoControlId, RightText, kLabel, "IP Address", 253, 280, 45, 8},
    {kNoControlId, RightText, kLabel, "Subnet Mask", 253, 292, 45, 8},
    {kNoControlId, RightText, kLabel, "Gateway", 253, 303, 45, 8},
    {kNoControlId, RightText, kLabel, "MAC Address", 253, 315, 44, 8},
    {kWifiMac, Edit, kEdit, "", 303, 313, 84, 12},
    {kWifiDhcp, AutoCheckBox, StyleTabStop, "DHCP 사용", 396, 280, 47, 8},
    {kNoControlId, GroupBox, 0, "", 6, 264, 450, 68},
    {kQuinRadio, AutoRadioButton, 0, "Nimbrax Eluk™ Quin", 248, 21, 78, 8},
    {kGroup, DropDownList, kCombo, "", 68, 179, 42, 358},
    {kWifiIp, IpAddress, StyleTabStop, "", 303, 279, 84, 10},
};

constexpr DialogTemplate kTemplate{
    kMainWindowTemplateId,
    "Nimbrax Detector - (주)토르바네",
    "Arial",
    10,
    464,
    355,
    WindowPopup | WindowVisible | WindowCaption | WindowSystemMenu | WindowModalFrame |
        WindowSetFont | WindowAppWindow,
    kControls,
};

} // namespace

const DialogTemplate& MainWindowTemplate() {
    return kTemplate;
}

} // namespace nimbrax::resources
