#pragma once

#include "protocol/device_family.h"
#include "protocol/device_settings.h"
#include "protocol/message_fields.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the user asked a device to take, field by field: checked against the family's fields
// before anything is sent, and compared with the device's report afterwards.
namespace nimbrax::cli {

struct AskedField {
    std::string_view key;         // the field's key in the family's field tables
    std::string option;           // the option that asked for it, for messages
    protocol::SettingValue value; // a flag or the DHCP choice as 1 or 0, a text as typed
};

// Why a value cannot be sent as it was asked: the option, then what CheckValue says of the
// field and its limit. Empty when the value fits its field exactly.
std::optional<std::string> FitProblem(protocol::DeviceFamily family, protocol::Message message,
                                      const AskedField& asked);

// One line for each asked value the device's find reply does not show: "port: asked 6000,
// device reports 5000", or "password: not taken" for a secret. Empty when it shows every one.
std::vector<std::string> UnappliedFields(protocol::DeviceFamily family,
                                         const std::vector<AskedField>& asked,
                                         const std::vector<protocol::Byte>& reply);

} // namespace nimbrax::cli
