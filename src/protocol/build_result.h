#pragma once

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

// Character limits of the texts the tool sends.
inline constexpr std::size_t kNameMaxChars = 24;
inline constexpr std::size_t kRelayAddressMaxChars = 24;
inline constexpr std::size_t kWifiTextMaxChars = 15;
inline constexpr std::size_t kPasswordMaxChars = 15;

} // namespace nimbrax::protocol
