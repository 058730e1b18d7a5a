#pragma once

#include "protocol/bytes.h"

#include <optional>
#include <string>
#include <string_view>

// How addresses are written for people: MACs with colons, IPv4 addresses dotted.
namespace nimbrax::protocol {

std::string FormatMacUpper(const MacAddress& mac); // "00:1A:2B:3C:4D:5E"
std::string FormatMacLower(const MacAddress& mac); // "00:1a:2b:3c:4d:5e"
std::string FormatIpv4(const Ipv4Address& ip);     // "192.168.0.10"
std::string FormatHex(ByteView bytes);             // "0247030a": two lower-case digits a byte

// Strict readers for typed input: four dotted decimal numbers 0-255, six colon-separated
// hex pairs. Anything else is empty.
std::optional<Ipv4Address> ParseIpv4(std::string_view text);
std::optional<MacAddress> ParseMac(std::string_view text);

} // namespace nimbrax::protocol
