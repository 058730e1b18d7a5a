/*
 * Prepares a field change for display by turning each side's JSON value into optional text.
 */
#include "fleet/shown_change.h"

namespace nimbrax::fleet {

std::optional<std::string> ShownValue(const nlohmann::ordered_json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    // dump() would put quotes around a string, so strings are taken directly; the replace handler
    // keeps invalid UTF-8 from throwing.
    std::string text = value.is_string()
                           ? value.get<std::string>()
                           : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.empty() ? std::nullopt : std::optional(std::move(text));
}

ShownChange ShownChangeOf(protocol::DeviceFamily family, const FieldChange& change) {
    // Decided before ShownValue runs, so a secret's values are never turned into text.
    if (RoleOf(family, change.field) == KeyRole::Secret) {
        return {change.field, std::nullopt, std::nullopt, true};
    }
    return {change.field, ShownValue(change.before), ShownValue(change.after)};
}

} // namespace nimbrax::fleet
