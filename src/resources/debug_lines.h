#pragma once

#include <string_view>

// The fixed diagnostic lines the window writes (the receivers and the engine name theirs in
// discovery/).
namespace nimbrax::resources::debug_lines {

inline constexpr std::string_view kSocketsBound = "22222";
inline constexpr std::string_view kWifiControlsDisabled = "22222-1";
inline constexpr std::string_view kWifiSetControlsSwitched = "EnableWifiSetControl-10";
inline constexpr std::string_view kServerFindReplyShown = "HHHHHHHH From server message G reply .";
inline constexpr std::string_view kUbFindReplyShown = "HHHHHHHH From UB server message find reply.";
inline constexpr std::string_view kUb3FindReplyShown =
    "HHHHHHHH From UB3 server message find reply.";
inline constexpr std::string_view kQuinFindReplyShown =
    "HHHHHHHH From UB Quin server message find reply.";
inline constexpr std::string_view kServerAcknowledged =
    "HHHHHHHH From server message S or D reply.";

} // namespace nimbrax::resources::debug_lines
