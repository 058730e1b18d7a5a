/*
 * Builds three Korean refusal texts by joining fixed wording around the caller's value, which is
 * inserted unchanged.
 */
#include "resources/input_messages.h"

namespace nimbrax::resources {

std::string UnencodableTextMessage(std::string_view fieldLabel) {
    return std::string(fieldLabel) + "에 장비의 문자 코드(CP949)로 보낼 수 없는 문자가 있습니다.";
}

std::string SeveralHostsMessage(std::string_view mac) {
    // The view is copied into a string first because a string literal and a string_view cannot be
    // joined with +.
    return "여러 호스트가 MAC 주소 " + std::string(mac) +
           "(으)로 서로 다른 응답을 보냈습니다 (같은 MAC의 다른 장비이거나 응답을 위조하는 "
           "호스트입니다). 어느 쪽이 진짜 장비인지 알 수 없어 아무것도 보내지 않았습니다.";
}

std::string RelayAddressTooLongMessage(std::size_t maxChars) {
    // A limit of 20 reads "20자 이내로".
    return "중계서버(감시대상) 주소는 " + std::to_string(maxChars) + "자 이내로 입력하세요.";
}

} // namespace nimbrax::resources
