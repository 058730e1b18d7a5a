#pragma once

#include "protocol/device_family.h"

#include <string>
#include <string_view>

namespace nimbrax::discovery {

// A family socket that could not be created, with the errno value of the failure.
struct SocketFailure {
    protocol::DeviceFamily family;
    int errorCode = 0;
};

// The message shown for it: the family's text (from the string table) directly followed by
// "ECODE:" and the number.
std::string SocketFailureMessage(std::string_view familyText, int errorCode);

} // namespace nimbrax::discovery
