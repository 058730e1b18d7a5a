#include "resources/input_messages.h"

namespace nimbrax::resources {

std::string UnencodableTextMessage(std::string_view fieldLabel) {
    return std::string(fieldLabel) + "에 장비의 문자 코드(CP949)로 보낼 수 없는 문자가 있습니다.";
}

} // namespace nimbrax::resources
