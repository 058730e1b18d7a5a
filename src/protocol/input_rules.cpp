#include "protocol/input_rules.h"

#include "protocol/display_format.h"
#include "protocol/field_table.h"
#include "protocol/parse_helpers.h"
#include "protocol/setting_values.h"

#include <algorithm>

namespace nimbrax::protocol {
namespace {

bool IsHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

} // namespace

std::optional<std::uint16_t> ReadPortInput(std::string_view text) {
    const auto port = ParseValue(RowIn(field_table::kUbRows, "relayPort"), text);
    const auto* number = std::get_if<SettingValue>(&port);
    if (number == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(std::get<std::int64_t>(*number));
}

bool IsValidRelayAddressInput(std::string_view text) {
    if (ParseIpv4(text)) {
        return true;
    }
    return !text.empty() && HasLetter(text) &&
           std::all_of(text.begin(), text.end(), IsHostNameCharacter);
}

} // namespace nimbrax::protocol
