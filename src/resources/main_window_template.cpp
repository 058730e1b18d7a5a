#include "resources/dialog_templates.h"

namespace nimbrax::resources {
namespace {

using enum ControlKind;

constexpr std::uint32_t kEdit = StyleAutoHScroll | StyleBorder | StyleTabStop;
constexpr std::uint32_t kCombo = StyleVScroll | StyleTabStop;
constexpr std::uint32_t kLabel = StyleGroup;

constexpr ControlTemplate kControls[] = {
    {1000, PushButton, StyleTabStop, "찾 기", 421, 17, 27, 12},
    {1007, AutoRadioButton, StyleGroup, "Nimbrax Orvo™ 서버", 20, 21, 74, 8},
    {1008, AutoRadioButton, 0, "Nimbrax Eluk™", 104, 21, 54, 8},
    {1018, AutoRadioButton, StyleGroup, "Client Mode", 160, 153, 67, 8},
    {1019, AutoRadioButton, 0, "Standalone Mode", 160, 167, 67, 8},
    {1020, AutoRadioButton, 0, "Server Mode", 160, 180, 68, 8},
    {1001, ListView,
     StyleReportView | StyleShowSelectionAlways | StyleAlignLeft | StyleBorder | StyleTabStop, "",
     4, 30, 454, 112},
    {1003, IpAddress, StyleTabStop, "", 69, 201, 84, 10},
    {1004, IpAddress, StyleTabStop, "", 69, 212, 84, 10},
    {1005, IpAddress, StyleTabStop, "", 69, 223, 84, 10},
    {kNoControlId, RightText, kLabel, "IP Address", 12, 202, 52, 8},
    {kNoControlId, RightText, kLabel, "Subnet Mask", 12, 213, 52, 8},
    {kNoControlId, RightText, kLabel, "Gateway", 10, 224, 52, 8},
    {1002, PushButton, StyleMultiLine | StyleTabStop, "설정저장", 382, 230, 60, 19},
    {1006, PushButton, StyleTabStop, "닫 기", 405, 334, 47, 15},
    {kNoControlId, GroupBox, 0, "", 6, 194, 297, 69},
    {kNoControlId, RightText, kLabel, "MAC Address", 19, 236, 44, 8},
    {1009, Edit, kEdit, "", 69, 234, 84, 12},
    {1014, RightText, kLabel, "Nimbrax Orvo주소1", 10, 155, 54, 8},
    {1010, Edit, kEdit, "", 68, 151, 85, 12},
    {1011, AutoCheckBox, StyleTabStop, "DHCP 사용", 164, 202, 47, 8},
    {kNoControlId, RightText, kLabel, "Name", 18, 249, 44, 8},
    {1012, Edit, kEdit, "", 69, 247, 84, 12},
    {kNoControlId, RightText, kLabel, "포트", 12, 168, 51, 8},
    {1015, Edit, kEdit, "", 68, 165, 85, 12},
    {1017, PushButton, StyleTabStop, "비밀번호변경하기", 375, 161, 69, 14},
    {kNoControlId, GroupBox, 0, "", 6, 145, 297, 49},
    {1022, RightText, kLabel, "Nimbrax Orvo주소2", 7, 181, 55, 8},
    {1023, Edit, kEdit, "", 68, 179, 85, 12},
    {kNoControlId, LeftText, kLabel, "Network Adapter", 5, 6, 56, 8},
    {1033, DropDownList, StyleSorted | kCombo, "", 65, 4, 341, 276},
    {1029, AutoRadioButton, 0, "Nimbrax Eluk™ 2", 173, 21, 63, 8},
    {1036, RightText, kLabel, "AP SSID", 11, 289, 38, 8},
    {1037, RightText, kLabel, "AP Auth type", 10, 302, 39, 8},
    {1038, RightText, kLabel, "AP Password", 8, 315, 41, 8},
    {1034, Edit, kEdit, "", 54, 286, 67, 12},
    {1035, Edit, StylePassword | kEdit, "", 54, 312, 67, 12},
    {1030, DropDownList, StyleSorted | kCombo, "", 54, 299, 67, 116},
    {1039, RightText, kLabel, "STA SSID", 130, 289, 46, 8},
    {1040, RightText, kLabel, "STA Auth type", 130, 302, 46, 8},
    {1041, RightText, kLabel, "STA Password", 130, 315, 46, 8},
    {1042, Edit, kEdit, "", 180, 286, 67, 12},
    {1043, Edit, StylePassword | kEdit, "", 180, 312, 67, 12},
    {1031, DropDownList, StyleSorted | kCombo, "", 180, 299, 67, 116},
    {1032, AutoCheckBox, StyleTabStop, "AP 모드 사용", 54, 273, 56, 8},
    {1044, AutoCheckBox, StyleTabStop, "STA 모드 사용", 180, 274, 61, 8},
    {1046, IpAddress, StyleTabStop, "", 303, 291, 84, 10},
    {1047, IpAddress, StyleTabStop, "", 303, 302, 84, 10},
    {kNoControlId, RightText, kLabel, "IP Address", 253, 280, 45, 8},
    {kNoControlId, RightText, kLabel, "Subnet Mask", 253, 292, 45, 8},
    {kNoControlId, RightText, kLabel, "Gateway", 253, 303, 45, 8},
    {kNoControlId, RightText, kLabel, "MAC Address", 253, 315, 44, 8},
    {1048, Edit, kEdit, "", 303, 313, 84, 12},
    {1049, AutoCheckBox, StyleTabStop, "DHCP 사용", 396, 280, 47, 8},
    {kNoControlId, GroupBox, 0, "", 6, 264, 450, 68},
    {1050, AutoRadioButton, 0, "Nimbrax Eluk™ Quin", 248, 21, 78, 8},
    {1051, DropDownList, kCombo, "", 68, 179, 42, 358},
    {1045, IpAddress, StyleTabStop, "", 303, 279, 84, 10},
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
