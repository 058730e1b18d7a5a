#pragma once

#include "protocol/build_result.h"
#include "protocol/bytes.h"
#include "protocol/field_text.h"
#include "protocol/text_conversion.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The UB family's 128-byte datagrams. Bytes 0-127 of the 334-byte families use the same
// positions, so this layout serves them too.
namespace nimbrax::protocol {

namespace ub_layout {
inline constexpr std::size_t kPacketSize = 128;
inline constexpr FieldSpan kTag{0, 4};
inline constexpr FieldSpan kMac{6, 6};
inline constexpr FieldSpan kIp{12, 4};
inline constexpr FieldSpan kNetmask{16, 4};
inline constexpr FieldSpan kGateway{20, 4};
inline constexpr std::size_t kDhcp = 24;
inline constexpr FieldSpan kNewMac{25, 6};      // set command
inline constexpr std::size_t kRelayIsName = 31; // set command
inline constexpr FieldSpan kRelayAddress{32, 28};
inline constexpr std::size_t kMode = 60;
inline constexpr FieldSpan kRelayPort{62, 2}; // big-endian in replies, little-endian in SETT
inline constexpr FieldSpan kName{64, 28};
inline constexpr FieldSpan kRelayIp{92, 4}; // set command
inline constexpr FieldSpan kPassword{96, 32};
} // namespace ub_layout

enum class UbMode : Byte { Client = 0, Standalone = 1, Server = 2 };

// A text field whose first two bytes are FF FF is an erased field and reads as empty.
bool IsErasedText(ByteView field);
// Marks such a field empty in a stored record, so that it reads empty from then on.
void ClearErasedText(std::span<Byte> record, FieldSpan field);

// Readers of the fields at the positions shared by the 128- and 334-byte find replies.
template <std::size_t N> class UbRecordFields {
public:
    using Bytes = std::array<Byte, N>;
    explicit UbRecordFields(const Bytes& bytes)
        : m_bytes(bytes) {}

    const Bytes& bytes() const { return m_bytes; }
    MacAddress mac() const { return ReadArray<6>(m_bytes, ub_layout::kMac); }
    Ipv4Address ip() const { return ReadArray<4>(m_bytes, ub_layout::kIp); }
    Ipv4Address netmask() const { return ReadArray<4>(m_bytes, ub_layout::kNetmask); }
    Ipv4Address gateway() const { return ReadArray<4>(m_bytes, ub_layout::kGateway); }
    Byte dhcp() const { return m_bytes[ub_layout::kDhcp]; }
    Byte mode() const { return m_bytes[ub_layout::kMode]; }
    std::uint16_t relayPort() const {
        return static_cast<std::uint16_t>(m_bytes[ub_layout::kRelayPort.offset] << 8 |
                                          m_bytes[ub_layout::kRelayPort.offset + 1]);
    }
    std::string relayAddress(const CodePage& codePage = CodePage::Default()) const {
        return AnsiToText(FieldBytes(m_bytes, ub_layout::kRelayAddress), codePage);
    }
    std::string password(const CodePage& codePage = CodePage::Default()) const {
        return AnsiToText(FieldBytes(m_bytes, ub_layout::kPassword), codePage);
    }
    // The password exactly as the device reported it, for echoing back in a set command.
    std::string passwordBytes() const {
        const ByteView field = FieldBytes(m_bytes, ub_layout::kPassword);
        std::string raw(field.begin(), field.end());
        return raw.substr(0, raw.find('\0'));
    }

protected:
    Bytes m_bytes;
};

class UbRecord : public UbRecordFields<ub_layout::kPacketSize> {
public:
    using UbRecordFields::UbRecordFields;
    std::string name(const CodePage& codePage = CodePage::Default()) const {
        return AnsiToText(FieldBytes(m_bytes, ub_layout::kName), codePage);
    }
};

using UbPacket = std::array<Byte, ub_layout::kPacketSize>;

// What a set command carries in bytes 0-127. Each text is typed display text or the field's
// reported bytes; the password is always echoed as the device's own bytes.
struct UbSettings {
    MacAddress mac{}; // names the device that is to take the settings
    Ipv4Address ip{};
    Ipv4Address netmask{};
    Ipv4Address gateway{};
    bool dhcp = false;
    MacAddress newMac{};
    FieldText relayAddress;
    Byte mode = 0;
    std::uint16_t relayPort = 0;
    FieldText name;
    std::string password;
};

// "FIND" or "QUIT" followed by zeros.
UbPacket MakeUbCommand(std::string_view tag);
// The four tag characters of a 128-byte datagram.
std::optional<std::string> UbTagOf(ByteView datagram);
std::optional<UbRecord> ParseUbRecord(ByteView datagram);

BuildResult<UbPacket> BuildUbSetCommand(const UbSettings& settings,
                                        const CodePage& codePage = CodePage::Default());
BuildResult<UbPacket> BuildUbPassCommand(const MacAddress& mac, std::string_view newPassword,
                                         const CodePage& codePage = CodePage::Default());

// Writes the fields of bytes 0-127 of a set command; names the text it could not encode.
// The name is written by the caller, since its encoding differs between the families.
std::optional<TextField> WriteUbSetFields(std::span<Byte> packet, const UbSettings& settings,
                                          const CodePage& codePage);
// Writes a PASS command's tag, MAC and password.
std::optional<TextField> WriteUbPassFields(std::span<Byte> packet, const MacAddress& mac,
                                           std::string_view newPassword, const CodePage& codePage);

} // namespace nimbrax::protocol
