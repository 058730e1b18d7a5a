#include "resources/input_messages.h"

namespace nimbrax::resources {

std::string UnencodableTextMessage(std::string_view fieldLabel) {
    return std::string(fieldLabel) + "에 장비의 문자 코드(CP949)로 보낼 수 없는 문자가 있습니다.";
}

std::string RelayAddressTooLongMessage(std::size_t maxChars) {
    return "중계서버(감시대상) 주소는 " + std::to_string(maxChars) + "자 이내로 입력하세요.";
}

} // namespace nimbrax::resources
