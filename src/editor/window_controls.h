#pragma once

#include "resources/control_ids.h"

#include <array>

// The window's code names the main window's controls ids::… ; the numbers live beside the
// template. The groups below are the window's own.
namespace nimbrax::editor {
namespace ids {

using namespace resources::main_window_ids;

inline constexpr std::array kModeRadios{kClientMode, kStandaloneMode, kServerMode};
inline constexpr std::array kWiredAddressing{kIpAddress, kSubnetMask, kGateway};
inline constexpr std::array kWifiAddressing{kWifiIp, kWifiSubnetMask, kWifiGateway};
// Switched together, in this order, by EnableWifiSetControl; the Wi-Fi MAC box is not one.
inline constexpr std::array kWifiSetControls{
    kApEnabled, kApSsid,      kApAuth, kApPassword,     kStaEnabled,  kStaSsid,
    kStaAuth,   kStaPassword, kWifiIp, kWifiSubnetMask, kWifiGateway, kWifiDhcp};

} // namespace ids
} // namespace nimbrax::editor
