/*
 * Names the numbers under which the string table's texts are looked up. The numbers are distinct
 * but have gaps, such as 111 and 120 to 129, so code should use the names and not count through a
 * range.
 */
#pragma once

// The numbers of the string table's texts (string_table.cpp): every caller names them here.
namespace nimbrax::resources::string_ids {

inline constexpr int kAboutMenuItem = 101;
inline constexpr int kWrongCurrentPassword = 104;
inline constexpr int kConfirmMismatch = 105;
inline constexpr int kPasswordTooLong = 106;
inline constexpr int kAlreadyRunning = 107;
inline constexpr int kSocketStartupFailed = 108;
inline constexpr int kServerSocketFailed = 109;
inline constexpr int kUbSocketFailed = 110;
inline constexpr int kNothingSelected = 112;
inline constexpr int kNothingChanged = 113;
inline constexpr int kNameMissing = 114;
inline constexpr int kRelayAddressMissing = 115;
inline constexpr int kPortMissing = 116;
inline constexpr int kPortInvalid = 117;
inline constexpr int kMacMissing = 118;
// Seventeen is the length of a MAC address written as six hex pairs with colons: 6 × 2 digits + 5
// colons, as in 11:22:33:44:55:66.
inline constexpr int kMacNotSeventeen = 119;
inline constexpr int kNotAnIoDevice = 130;
inline constexpr int kWrongDevicePassword = 137;
// The three relay labels run in the same order as kClientMode, kStandaloneMode and kServerMode in
// control_ids.h.
inline constexpr int kClientRelayLabel = 139;
inline constexpr int kStandaloneRelayLabel = 140;
inline constexpr int kServerRelayLabel = 141;
inline constexpr int kDevicePasswordCaption = 143;
inline constexpr int kUb334SocketFailed = 144;

} // namespace nimbrax::resources::string_ids
