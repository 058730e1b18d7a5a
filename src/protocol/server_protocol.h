#pragma once

#include "protocol/bytes.h"
#include "protocol/text_conversion.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The server family's datagrams: STX, a command letter, fixed fields, ETX.
namespace nimbrax::protocol {

namespace server_layout {
inline constexpr std::size_t kCommandSize = 3;
inline constexpr std::size_t kRecordSize = 37;
inline constexpr std::size_t kAckSize = 21;
inline constexpr Byte kStx = 0x02;
inline constexpr Byte kEtx = 0x03;
inline constexpr std::size_t kLetter = 1;
inline constexpr std::size_t kSetEtx = 36;
inline constexpr std::size_t kAckEtx = 20;
inline constexpr FieldSpan kMac{2, 6};
inline constexpr FieldSpan kIp{8, 4};
inline constexpr FieldSpan kGateway{12, 4};
inline constexpr FieldSpan kNetmask{16, 4};
inline constexpr FieldSpan kName{20, 16};    // find reply
inline constexpr FieldSpan kMacText{20, 13}; // set command: 12 digits and a NUL
inline constexpr std::size_t kDhcp = 36;     // find reply
} // namespace server_layout

using ServerCommand = std::array<Byte, server_layout::kCommandSize>;
using ServerSetCommand = std::array<Byte, server_layout::kRecordSize>;

// A find reply, kept whole as received.
class ServerRecord {
public:
    using Bytes = std::array<Byte, server_layout::kRecordSize>;
    explicit ServerRecord(const Bytes& bytes)
        : m_bytes(bytes) {}

    const Bytes& bytes() const { return m_bytes; }
    MacAddress mac() const { return ReadArray<6>(m_bytes, server_layout::kMac); }
    Ipv4Address ip() const { return ReadArray<4>(m_bytes, server_layout::kIp); }
    Ipv4Address gateway() const { return ReadArray<4>(m_bytes, server_layout::kGateway); }
    Ipv4Address netmask() const { return ReadArray<4>(m_bytes, server_layout::kNetmask); }
    std::int8_t dhcp() const { return static_cast<std::int8_t>(m_bytes[server_layout::kDhcp]); }
    std::string name(const CodePage& codePage = CodePage::Default()) const {
        return AnsiToText(FieldBytes(m_bytes, server_layout::kName), codePage);
    }

private:
    Bytes m_bytes;
};

// 'G' (find) or 'Q' (quit): STX, the letter, ETX.
ServerCommand MakeServerCommand(char letter);
std::optional<ServerRecord> ParseServerRecord(ByteView datagram);
// 'S' or 'D' for a 21-byte acknowledgement, else nothing.
std::optional<char> ParseServerAck(ByteView datagram);
bool IsServerQuit(ByteView datagram);

// letter 'S' (static addressing) or 'D' (DHCP); macText is cut to its first 12 characters.
ServerSetCommand BuildServerSetCommand(char letter, const MacAddress& mac, const Ipv4Address& ip,
                                       const Ipv4Address& gateway, const Ipv4Address& netmask,
                                       std::string_view macText);

} // namespace nimbrax::protocol
