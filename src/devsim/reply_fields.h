#pragma once

#include "protocol/message_fields.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace nimbrax::devsim {

// Writes one field of a simulated device's find reply from a JSON value: a MAC or dotted
// address as text, a flag as true or false, a byte or port as a number, a text that fits the
// field whole. Empty on success, else what is wrong with the value.
std::optional<std::string> WriteReplyField(std::vector<protocol::Byte>& reply,
                                           const protocol::MessageField& field,
                                           const nlohmann::json& value);

} // namespace nimbrax::devsim
