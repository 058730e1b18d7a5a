#pragma once

#include <string_view>

// The fixed debug lines the engine writes around binds and finds (the receivers' lines are in
// receiver_lines.h).
namespace nimbrax::discovery::engine_lines {

// Followed by the adapter text.
inline constexpr std::string_view kBindSuccess = "HHHHHHHHHHHHH Bind Success............. ";
inline constexpr std::string_view kBindError = "HHHHHHHHHHHHH Bind Error............. ";
inline constexpr std::string_view kSendFind = "HHHHHHHHHHHHH Send G command.............";
inline constexpr std::string_view kFindSent = "HHHHHHHHHHHHH Send G command.............2";
// Followed by the adapter's address and interface name.
inline constexpr std::string_view kAdapterGone = "HHHHHHHHHHHHH Adapter gone............. ";
inline constexpr std::string_view kRebindError = "HHHHHHHHHHHHH Rebind Error............. ";
inline constexpr std::string_view kRebindSuccess = "HHHHHHHHHHHHH Rebind Success............. ";

} // namespace nimbrax::discovery::engine_lines
