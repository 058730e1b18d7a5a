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

bool IsHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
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

bool IsValidRelayAddressInput(std::string_view text) {
    if (ParseIpv4(text)) {
        return true;
    }
    return !text.empty() && HasLetter(text) &&
           std::all_of(text.begin(), text.end(), IsHostNameCharacter);
}

} // namespace nimbrax::protocol
