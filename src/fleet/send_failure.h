#pragma once

#include "discovery/send_result.h"

#include <string>

namespace nimbrax::fleet {

// Why a datagram did not leave, for an error line: "Network is unreachable (errno 101): is the
// adapter down?"
std::string SendFailureText(const discovery::SendResult& result);

} // namespace nimbrax::fleet
