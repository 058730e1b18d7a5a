/*
 * Gives names to the numeric ids by which the main window's controls are looked up, and gathers
 * ids that are handled alike into arrays. Callers such as HoldAfterWrite and FillDeviceList pass
 * an id to the dialog, which finds the control by it. The numbers must therefore agree with the
 * dialog template.
 */
#pragma once

#include <array>

// The main window's controls, by their template id.
namespace nimbrax::editor::ids {

// The numbers have gaps, 1007 and 1008 for example, so a group is listed id by id in an array and
// not looped over as a range.
inline constexpr int kFindButton = 1000;
inline constexpr int kDeviceList = 1001;
inline constexpr int kSaveButton = 1002;
inline constexpr int kIpAddress = 1003;
inline constexpr int kSubnetMask = 1004;
inline constexpr int kGateway = 1005;
inline constexpr int kCloseButton = 1006;
inline constexpr int kMacAddress = 1009;
inline constexpr int kRelayAddress = 1010;
inline constexpr int kDhcp = 1011;
inline constexpr int kName = 1012;
inline constexpr int kRelayAddressLabel = 1014;
inline constexpr int kRelayPort = 1015;
inline constexpr int kChangePasswordButton = 1017;
inline constexpr int kClientMode = 1018;
inline constexpr int kStandaloneMode = 1019;
inline constexpr int kServerMode = 1020;
inline constexpr int kSecondAddressLabel = 1022;
inline constexpr int kSecondAddress = 1023;
inline constexpr int kApAuth = 1030;
inline constexpr int kStaAuth = 1031;
inline constexpr int kApEnabled = 1032;
inline constexpr int kAdapterCombo = 1033;
inline constexpr int kApSsid = 1034;
inline constexpr int kApPassword = 1035;
inline constexpr int kStaSsid = 1042;
inline constexpr int kStaPassword = 1043;
inline constexpr int kStaEnabled = 1044;
inline constexpr int kWifiIp = 1045;
inline constexpr int kWifiSubnetMask = 1046;
inline constexpr int kWifiGateway = 1047;
inline constexpr int kWifiMac = 1048;
inline constexpr int kWifiDhcp = 1049;
inline constexpr int kGroup = 1051;

// The array takes its length from the list, so adding an id needs no count changed.
inline constexpr std::array kModeRadios{kClientMode, kStandaloneMode, kServerMode};
// Keep the order address, mask, gateway: FollowDhcpBox fills a three-id array of this shape by
// position.
inline constexpr std::array kWiredAddressing{kIpAddress, kSubnetMask, kGateway};
inline constexpr std::array kWifiAddressing{kWifiIp, kWifiSubnetMask, kWifiGateway};
// Switched together, in this order, by EnableWifiSetControl; the Wi-Fi MAC box is not one.
inline constexpr std::array kWifiSetControls{
    kApEnabled, kApSsid,      kApAuth, kApPassword,     kStaEnabled,  kStaSsid,
    kStaAuth,   kStaPassword, kWifiIp, kWifiSubnetMask, kWifiGateway, kWifiDhcp};

} // namespace nimbrax::editor::ids
