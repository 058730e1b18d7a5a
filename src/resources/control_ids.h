/*
 * Gives the controls of the dialogs their numbers, one namespace for each dialog. A number is
 * unique only within its namespace: 1017 is kChangePasswordButton in the main window, kIdLabel in
 * the password prompt and kNewBox in the password change. Names repeat too, such as kOkButton and
 * kCloseButton, so a lookup needs the dialog along with the id, and code that opens two of these
 * namespaces at once can meet ambiguous names.
 */
#pragma once

// The controls of every dialog template, by their template id: the templates, the window's
// code and the tests name them from here.
namespace nimbrax::resources {

namespace main_window_ids {
inline constexpr int kFindButton = 1000;
inline constexpr int kDeviceList = 1001;
inline constexpr int kSaveButton = 1002;
inline constexpr int kIpAddress = 1003;
inline constexpr int kSubnetMask = 1004;
inline constexpr int kGateway = 1005;
inline constexpr int kCloseButton = 1006;
inline constexpr int kServerRadio = 1007;
inline constexpr int kUbRadio = 1008;
inline constexpr int kMacAddress = 1009;
inline constexpr int kRelayAddress = 1010;
inline constexpr int kDhcp = 1011;
inline constexpr int kName = 1012;
inline constexpr int kRelayAddressLabel = 1014;
inline constexpr int kRelayPort = 1015;
inline constexpr int kChangePasswordButton = 1017;
// The three mode buttons are numbered consecutively, 1018 to 1020, unlike the device family
// buttons.
inline constexpr int kClientMode = 1018;
inline constexpr int kStandaloneMode = 1019;
inline constexpr int kServerMode = 1020;
inline constexpr int kSecondAddressLabel = 1022;
inline constexpr int kSecondAddress = 1023;
// The family buttons are scattered (1007, 1008, 1029 and 1050), so they have to be named one by
// one: a range from kServerRadio to kQuinRadio would also take in edit boxes, labels and the mode
// buttons.
inline constexpr int kUb3Radio = 1029;
inline constexpr int kApAuth = 1030;
inline constexpr int kStaAuth = 1031;
inline constexpr int kApEnabled = 1032;
inline constexpr int kAdapterCombo = 1033;
inline constexpr int kApSsid = 1034;
inline constexpr int kApPassword = 1035;
inline constexpr int kApSsidLabel = 1036;
inline constexpr int kApAuthLabel = 1037;
inline constexpr int kApPasswordLabel = 1038;
inline constexpr int kStaSsidLabel = 1039;
inline constexpr int kStaAuthLabel = 1040;
inline constexpr int kStaPasswordLabel = 1041;
inline constexpr int kStaSsid = 1042;
inline constexpr int kStaPassword = 1043;
inline constexpr int kStaEnabled = 1044;
inline constexpr int kWifiIp = 1045;
inline constexpr int kWifiSubnetMask = 1046;
inline constexpr int kWifiGateway = 1047;
inline constexpr int kWifiMac = 1048;
inline constexpr int kWifiDhcp = 1049;
inline constexpr int kQuinRadio = 1050;
// The template places this list at the same corner as kSecondAddress; they are still two controls
// with separate ids.
inline constexpr int kGroup = 1051;
} // namespace main_window_ids

namespace password_prompt_ids {
inline constexpr int kOkButton = 1004;
inline constexpr int kCancelButton = 1005;
inline constexpr int kIdBox = 1006;
inline constexpr int kPasswordBox = 1007;
inline constexpr int kIdLabel = 1017;
} // namespace password_prompt_ids

namespace password_change_ids {
inline constexpr int kCurrentBox = 1015;
inline constexpr int kApplyButton = 1016;
inline constexpr int kNewBox = 1017;
inline constexpr int kConfirmBox = 1018;
inline constexpr int kCloseButton = 1019;
} // namespace password_change_ids

namespace about_box_ids {
// Not the prompt's kOkButton, which is 1004.
inline constexpr int kOkButton = 1;
inline constexpr int kVersionText = 1000;
} // namespace about_box_ids

} // namespace nimbrax::resources
