#pragma once

#include "protocol/field_table.h"

#include <cstddef>
#include <optional>

namespace nimbrax::protocol {

// The text fields a command can carry; a builder names the one it could not encode
// (TextFieldName in message_fields.h).
enum class TextField { Name, RelayAddress, Password, ApSsid, ApPassword, StaSsid, StaPassword };

template <typename Packet> struct BuildResult {
    std::optional<Packet> packet;        // set when every text could be encoded
    TextField refused = TextField::Name; // meaningful only without a packet

    explicit operator bool() const { return packet.has_value(); }
};

// Character limits of the texts the tool sends, as the field table gives them.
inline constexpr std::size_t kNameMaxChars = field_table::kAnsiName.maxChars;
inline constexpr std::size_t kRelayAddressMaxChars =
    RowIn(field_table::kUbRows, "relayAddress").maxChars;
inline constexpr std::size_t kWifiTextMaxChars = field_table::kWifiTextChars;
inline constexpr std::size_t kPasswordMaxChars = RowIn(field_table::kUbRows, "password").maxChars;

} // namespace nimbrax::protocol
