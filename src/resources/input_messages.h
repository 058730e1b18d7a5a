#pragma once

#include "resources/translatable.h"

#include <string_view>

// Messages for input the tool refuses beyond the numbered texts: values that would reach a
// device as something other than what was typed. Translated under the context "InputMessages".
namespace nimbrax::resources {

inline constexpr std::string_view kInputMessagesTextContext = "InputMessages";

inline constexpr std::string_view kInvalidRelayAddressMessage =
    NIMBRAX_TEXT("InputMessages", "중계서버(감시대상) 주소 입력이 잘못되었습니다.");

// A server-family MAC text that is not six colon-separated hex pairs.
inline constexpr std::string_view kMacFormatMessage =
    NIMBRAX_TEXT("InputMessages", "Invalid Mac Address Format. (11:22:33:44:55:66)");

// A command that could not leave the PC (the adapter's sockets are not bound, or the send
// failed): the device never heard it.
inline constexpr std::string_view kSendFailedMessage =
    NIMBRAX_TEXT("InputMessages", "명령을 보내지 못했습니다. 네트워크 어댑터를 확인하세요.");

// More than one host answered for the device's MAC with different settings (a second device
// with that MAC, or a host forging its replies): nothing was sent. %1: the MAC,
// "00:1A:2B:3C:4D:5E".
inline constexpr std::string_view kSeveralHostsMessage = NIMBRAX_TEXT(
    "InputMessages", "여러 호스트가 MAC 주소 %1(으)로 서로 다른 응답을 보냈습니다 (같은 MAC의 "
                     "다른 장비이거나 응답을 위조하는 호스트입니다). 어느 쪽이 진짜 장비인지 알 "
                     "수 없어 아무것도 보내지 않았습니다.");

// %1: the field as the form names it, e.g. "Name".
inline constexpr std::string_view kUnencodableTextMessage =
    NIMBRAX_TEXT("InputMessages", "%1에 장비의 문자 코드(CP949)로 보낼 수 없는 문자가 있습니다.");

// A relay host name longer than its field holds: cut, it would name another server. %1: the
// most characters it may have.
inline constexpr std::string_view kRelayAddressTooLongMessage =
    NIMBRAX_TEXT("InputMessages", "중계서버(감시대상) 주소는 %1자 이내로 입력하세요.");

// An address the address rules keep from the device, after every other check of the form. %1:
// the field as the form names it ("IP Address"), %2: the address, %3: why, one of the reasons
// below.
inline constexpr std::string_view kUnusableAddressMessage =
    NIMBRAX_TEXT("InputMessages", "%1 %2은(는) 장비에 쓸 수 없습니다: %3.");

// The reasons; %1 names a network ("10.1.0.0/16"), or for a netmask its prefix ("/31") with the
// shortest (%2) and longest (%3) a device takes.
inline constexpr std::string_view kUnspecifiedAddressReason =
    NIMBRAX_TEXT("InputMessages", "DHCP를 쓰지 않는 장비는 0.0.0.0을 주소로 쓸 수 없습니다");
inline constexpr std::string_view kLimitedBroadcastReason =
    NIMBRAX_TEXT("InputMessages", "브로드캐스트 주소입니다");
inline constexpr std::string_view kLoopbackReason =
    NIMBRAX_TEXT("InputMessages", "루프백 주소입니다");
inline constexpr std::string_view kMulticastReason =
    NIMBRAX_TEXT("InputMessages", "멀티캐스트 주소입니다");
inline constexpr std::string_view kReservedReason =
    NIMBRAX_TEXT("InputMessages", "예약된 주소(클래스 E)입니다");
inline constexpr std::string_view kNetworkAddressReason =
    NIMBRAX_TEXT("InputMessages", "네트워크 %1 자체의 주소입니다");
inline constexpr std::string_view kNetworkBroadcastReason =
    NIMBRAX_TEXT("InputMessages", "네트워크 %1의 브로드캐스트 주소입니다");
inline constexpr std::string_view kPcAddressReason =
    NIMBRAX_TEXT("InputMessages", "이 PC의 주소입니다");
inline constexpr std::string_view kPcBroadcastReason =
    NIMBRAX_TEXT("InputMessages", "이 PC의 네트워크 %1의 브로드캐스트 주소입니다");
inline constexpr std::string_view kNotContiguousReason =
    NIMBRAX_TEXT("InputMessages", "연속된 서브넷 마스크가 아닙니다");
inline constexpr std::string_view kPrefixOutOfRangeReason =
    NIMBRAX_TEXT("InputMessages", "%1 마스크입니다. 장비는 /%2부터 /%3까지 받습니다");
inline constexpr std::string_view kOutsideNetworkReason =
    NIMBRAX_TEXT("InputMessages", "장비의 네트워크 %1 밖에 있습니다");
inline constexpr std::string_view kOwnAddressReason =
    NIMBRAX_TEXT("InputMessages", "장비 자신의 주소입니다");

} // namespace nimbrax::resources
