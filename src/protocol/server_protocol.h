#pragma once

#include "protocol/bytes.h"
#include "protocol/field_table.h"
#include "protocol/text_conversion.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The server family's datagrams: STX, a command letter, fixed fields, ETX.
namespace nimbrax::protocol {

// The positions the record readers and the simulator name, as the field table gives them.
namespace server_layout {
namespace table = field_table;
inline constexpr const MessageLayout& kFind = LayoutIn(table::kServerLayouts, Message::FindCommand);
inline constexpr const MessageLayout& kSet = LayoutIn(table::kServerLayouts, Message::SetCommand);
inline constexpr const MessageLayout& kAck = LayoutIn(table::kServerLayouts, Message::SetAck);
inline constexpr std::size_t kCommandSize = kFind.length;
inline constexpr std::size_t kRecordSize =
    LayoutIn(table::kServerLayouts, Message::FindReply).length;
inline constexpr std::size_t kAckSize = kAck.length;
inline constexpr Byte kStx = static_cast<Byte>(FixedIn(kFind, "stx").bytes[0]);
inline constexpr Byte kEtx = static_cast<Byte>(FixedIn(kFind, "etx").bytes[0]);
inline constexpr std::size_t kLetter = FixedIn(kFind, "command").offset;
inline constexpr std::size_t kSetEtx = FixedIn(kSet, "etx").offset;
inline constexpr std::size_t kAckEtx = FixedIn(kAck, "etx").offset;
inline constexpr FieldSpan kMac = RowIn(table::kServerRows, "mac").reply.span;
inline constexpr FieldSpan kIp = RowIn(table::kServerRows, "ip").reply.span;
inline constexpr FieldSpan kGateway = RowIn(table::kServerRows, "gateway").reply.span;
inline constexpr FieldSpan kNetmask = RowIn(table::kServerRows, "netmask").reply.span;
inline constexpr FieldSpan kName = RowIn(table::kServerRows, "name").reply.span;     // find reply
inline constexpr FieldSpan kMacText = RowIn(table::kServerRows, "macText").set.span; // set command
inline constexpr std::size_t kDhcp = RowIn(table::kServerRows, "dhcp").reply.span.offset; // reply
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

// letter 'S' (static addressing) or 'D' (DHCP); macText is cut to the MAC text's limit.
ServerSetCommand BuildServerSetCommand(char letter, const MacAddress& mac, const Ipv4Address& ip,
                                       const Ipv4Address& gateway, const Ipv4Address& netmask,
                                       std::string_view macText);

} // namespace nimbrax::protocol
