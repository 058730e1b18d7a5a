#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Messages for input the tool refuses beyond the numbered texts: values that would reach a
// device as something other than what was typed.
namespace nimbrax::resources {

inline constexpr std::string_view kInvalidRelayAddressMessage =
    "중계서버(감시대상) 주소 입력이 잘못되었습니다.";

// A server-family MAC text that is not six colon-separated hex pairs.
inline constexpr std::string_view kMacFormatMessage =
    "Invalid Mac Address Format. (11:22:33:44:55:66)";

// A command that could not leave the PC (the adapter's sockets are not bound, or the send
// failed): the device never heard it.
inline constexpr std::string_view kSendFailedMessage =
    "명령을 보내지 못했습니다. 네트워크 어댑터를 확인하세요.";

// More than one host answered for the device's MAC with different settings (a second device
// with that MAC, or a host forging its replies): nothing was sent. mac: "00:1A:2B:3C:4D:5E".
std::string SeveralHostsMessage(std::string_view mac);

// fieldLabel: the field as the form names it, e.g. "Name".
std::string UnencodableTextMessage(std::string_view fieldLabel);

// A relay host name longer than its field holds: cut, it would name another server.
std::string RelayAddressTooLongMessage(std::size_t maxChars);

} // namespace nimbrax::resources
