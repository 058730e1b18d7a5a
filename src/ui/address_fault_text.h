#pragma once

#include "protocol/address_rules.h"

#include <QString>

namespace nimbrax::ui {

// Why the address rules refuse an address, in the window's language, without the address:
// "멀티캐스트 주소입니다", "네트워크 10.1.0.0/16의 브로드캐스트 주소입니다". `network` is the
// problem's network ("10.1.0.0/16", or a prefix "/31" for a netmask).
QString AddressFaultText(protocol::AddressFault fault, const QString& network);

} // namespace nimbrax::ui
