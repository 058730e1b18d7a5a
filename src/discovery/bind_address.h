#pragma once

#include "protocol/bytes.h"

#include <optional>
#include <string_view>

namespace nimbrax::discovery {

// The address the family sockets are bound to for an adapter text: nothing (every bind
// fails) when the text has fewer than five characters or is not a dotted IPv4 address.
std::optional<protocol::Ipv4Address> BindAddressOf(std::string_view adapterText);

} // namespace nimbrax::discovery
