#pragma once

#include "protocol/address_rules.h"

#include <QString>

namespace nimbrax::editor {

// What the window says of an address the address rules refuse, naming the field as the form
// labels it: "IP Address 224.0.0.1은(는) 장비에 쓸 수 없습니다: 멀티캐스트 주소입니다."
QString AddressRefusal(const protocol::AddressProblem& problem);

} // namespace nimbrax::editor
