/*
 * Builds the message by plain concatenation: "UB " with 98 gives "UB ECODE:98".
 */
#include "discovery/socket_failure.h"

namespace nimbrax::discovery {

std::string SocketFailureMessage(std::string_view familyText, int errorCode) {
    return std::string(familyText) + "ECODE:" + std::to_string(errorCode);
}

} // namespace nimbrax::discovery
