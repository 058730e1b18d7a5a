#pragma once

#include "protocol/build_result.h"
#include "protocol/bytes.h"
#include "protocol/field_table.h"
#include "protocol/field_text.h"
#include "protocol/field_values.h"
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

// The positions the record readers and the window name, as the field table gives them.
namespace ub_layout {
namespace table = field_table;
inline constexpr const MessageLayout& kReply = LayoutIn(table::kUbLayouts, Message::FindReply);
inline constexpr std::size_t kPacketSize = kReply.length;
inline constexpr FieldSpan kTag = FixedIn(kReply, "tag").span();
inline constexpr FieldSpan kMac = RowIn(table::kUbRows, "mac").reply.span;
inline constexpr FieldSpan kIp = RowIn(table::kUbRows, "ip").reply.span;
inline constexpr FieldSpan kNetmask = RowIn(table::kUbRows, "netmask").reply.span;
inline constexpr FieldSpan kGateway = RowIn(table::kUbRows, "gateway").reply.span;
inline constexpr std::size_t kDhcp = RowIn(table::kUbRows, "dhcp").reply.span.offset;
inline constexpr FieldSpan kNewMac = RowIn(table::kUbRows, "newMac").set.span; // set command
inline constexpr std::size_t kRelayIsName =
    RowIn(table::kUbRows, "relayAddressIsName").set.span.offset; // set command
inline constexpr FieldSpan kRelayAddress = RowIn(table::kUbRows, "relayAddress").reply.span;
inline constexpr std::size_t kMode = RowIn(table::kUbRows, "mode").reply.span.offset;
// Big-endian in replies, little-endian in SETT.
inline constexpr FieldSpan kRelayPort = RowIn(table::kUbRows, "relayPort").reply.span;
inline constexpr FieldSpan kName = RowIn(table::kUbRows, "name").reply.span;
inline constexpr FieldSpan kRelayIp = RowIn(table::kUbRows, "relayIp").set.span; // set command
inline constexpr FieldSpan kPassword = RowIn(table::kUbRows, "password").reply.span;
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
        return static_cast<std::uint16_t>(
            ReadNumber(m_bytes, RowIn(field_table::kUbRows, "relayPort").reply));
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

// What a set command carries in bytes 0-127, for callers that fill it field by field; the
// builders turn it into the keyed settings (device_settings.h) and encode those. Each text is
// typed display text or the field's reported bytes; the password is always echoed as the
// device's own bytes.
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

} // namespace nimbrax::protocol
