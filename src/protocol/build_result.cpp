/*
 * Maps a text field to the words that name it in messages; the views point at string literals and
 * stay valid for the whole run.
 */
#include "protocol/build_result.h"

namespace nimbrax::protocol {

std::string_view TextFieldName(TextField field) {
    switch (field) {
    case TextField::Name:
        return "name";
    case TextField::RelayAddress:
        return "relay address";
    case TextField::Password:
        return "password";
    case TextField::ApSsid:
        return "AP SSID";
    case TextField::ApPassword:
        return "AP password";
    case TextField::StaSsid:
        return "STA SSID";
    case TextField::StaPassword:
        return "STA password";
    }
    // Reached only by a value outside the enumeration.
    return "text";
}

} // namespace nimbrax::protocol
