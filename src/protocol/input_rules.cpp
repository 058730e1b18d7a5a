#include "protocol/input_rules.h"

#include "protocol/display_format.h"
#include "protocol/parse_helpers.h"

#include <algorithm>

namespace nimbrax::protocol {
namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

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
    const std::string_view digits = Trimmed(text);
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

bool IsHostName(std::string_view text) {
    constexpr std::size_t kMaxName = 253;
    if (text.empty() || text.size() > kMaxName) {
        return false;
    }
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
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
    if (ParseIpv4(text)) {
        return true;
    }
    // A letter somewhere: all digits and dots would be a mistyped address, not a name.
    return HasLetter(text) && IsHostName(text);
}

} // namespace nimbrax::protocol
