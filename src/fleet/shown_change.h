#pragma once

#include "fleet/plan_check.h"

#include <optional>
#include <string>

namespace nimbrax::fleet {

// A change of a field as a person reads it: each side as text, none where there is no value
// (nothing reported, an empty text); a password only as set and changed, never its value.
struct ShownChange {
    std::string field;
    std::optional<std::string> before, after;
    bool secret = false;
};

ShownChange ShownChangeOf(protocol::DeviceFamily family, const FieldChange& change);

// A value as a before or after cell shows it: a text as it stands, a number or address as
// written; none for no value or an empty text.
std::optional<std::string> ShownValue(const nlohmann::ordered_json& value);

} // namespace nimbrax::fleet
