/*
 * Turns an adapter's text into the address to bind to; the length test comes first, so a shorter
 * text never reaches the parser.
 */
#include "discovery/bind_address.h"

#include "protocol/display_format.h"
#include "protocol/text_conversion.h"

namespace nimbrax::discovery {

std::optional<protocol::Ipv4Address> BindAddressOf(std::string_view adapterText) {
    constexpr std::size_t kShortestUsable = 5;
    if (protocol::CharacterCount(adapterText) < kShortestUsable) {
        return std::nullopt;
    }
    return protocol::ParseIpv4(adapterText);
}

} // namespace nimbrax::discovery
