/*
 * Checks what people type for the relay server: a port is parsed by the rules of its table row,
 * and an address must be a dotted IPv4 address or a host name.
 */
#include "protocol/input_rules.h"

#include "protocol/display_format.h"
#include "protocol/field_table.h"
#include "protocol/parse_helpers.h"
#include "protocol/setting_values.h"

#include <algorithm>

namespace nimbrax::protocol {
namespace {

// Compares ASCII ranges, so the locale has no effect and bytes of non-ASCII characters are
// refused.
bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 1123: letters, digits and hyphens, at most 63, neither beginning nor ending with a hyphen.
bool IsHostNameLabel(std::string_view label) {
    constexpr std::size_t kMaxLabel = 63;
    return !label.empty() && label.size() <= kMaxLabel && label.front() != '-' &&
           label.back() != '-' && std::all_of(label.begin(), label.end(), [](char c) {
               return IsLetterOrDigit(c) || c == '-';
           });
}

} // namespace

std::optional<std::uint16_t> ReadPortInput(std::string_view text) {
    const auto port = ParseValue(RowIn(field_table::kUbRows, "relayPort"), text);
    const auto* number = std::get_if<SettingValue>(&port);
    if (number == nullptr) {
        return std::nullopt;
    }
    // The value fits 16 bits as long as the row's max stays at 65535.
    return static_cast<std::uint16_t>(std::get<std::int64_t>(*number));
}

bool IsHostName(std::string_view text) {
    constexpr std::size_t kMaxName = 253;
    if (text.empty() || text.size() > kMaxName) {
        return false;
    }
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        // At the last label dot is npos, and substr cuts the oversized count at the end of the
        // text. "a..b" and "a." each yield an empty label and are refused.
        if (!IsHostNameLabel(text.substr(start, dot - start))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        start = dot + 1;
    }
}

bool IsValidRelayAddressInput(std::string_view text) {
    // Comes first because a dotted address has no letter and would fail the test below.
    if (ParseIpv4(text)) {
        return true;
    }
    // A letter somewhere: all digits and dots would be a mistyped address, not a name.
    return HasLetter(text) && IsHostName(text);
}

} // namespace nimbrax::protocol
