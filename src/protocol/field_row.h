#pragma once

#include "protocol/bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

// The shape of the field table (field_table.h): per family one row for each field, saying
// where the field sits in each message and how it is written there, what it may hold and how
// people name it; per message its length and the bytes every such datagram carries.
namespace nimbrax::protocol {

enum class FieldKind {
    Mac,              // six bytes in display order
    Ipv4,             // four bytes in dotted order
    Flag,             // 1 is on, any other value off (a device is sent only 0 or 1)
    SignedFlag,       // a flag read as a signed byte (the server family's DHCP byte)
    DhcpLetter,       // 'D' for DHCP, 'S' for static addressing (the server set command)
    Number,           // one byte holding a number 0-255
    PortBigEndian,    // high byte first (find replies)
    PortLittleEndian, // low byte first (set commands)
    AnsiText,         // device code page, ends at the first NUL
    Utf8Text,         // UTF-8, ends at the first NUL
    MacDigits,        // twelve ASCII hexadecimal digits, then a NUL
};

// Every datagram a family speaks. Only the first three and SetAck carry fields.
enum class Message {
    FindReply,
    SetCommand,
    PassCommand,
    FindCommand,
    QuitCommand,
    SetAck,
    SetmAck,
    PassAck,
};

inline constexpr std::array kEveryMessage{
    Message::FindCommand, Message::QuitCommand, Message::FindReply,   Message::SetCommand,
    Message::SetAck,      Message::SetmAck,     Message::PassCommand, Message::PassAck};

// Where a field sits in one message and how it is written there; no bytes: not in it.
struct Placement {
    FieldSpan span{0, 0};
    FieldKind kind = FieldKind::Number;
    constexpr bool present() const { return span.size > 0; }
};

inline constexpr Placement kNowhere{};

// A value people may give by name, "standalone" for mode 1.
struct ValueName {
    std::string_view name;  // as typed on a command line
    std::int64_t value;     // as the field holds it
    std::string_view label; // as the window's lists show it
};

// What typed text must be beyond fitting its field.
enum class TextRule {
    Any,
    NotEmpty,
    RelayAddress, // four dotted numbers each 0-255, or a host name
};

// What an address field is to the device, beyond four bytes: the rules that say which
// addresses it may take (address_rules.h). A device address, its netmask and its gateway are
// one interface's addressing: the rows that share the DHCP flag they are unused under.
enum class AddressKind {
    None,
    DeviceAddress, // a unicast host of its network; 0.0.0.0 only while DHCP is on
    Netmask,       // contiguous, with a prefix of kNetmaskPrefixes
    Gateway,       // none (0.0.0.0), or a unicast host of the device's network but its own
};

// The prefix lengths a netmask a device takes may have.
struct PrefixLengths {
    int min;
    int max;
};

// How a field comes by the value a set command carries.
enum class FieldRole {
    Setting,  // what the user gives, else what the device reported
    Identity, // names the device the command is for; never changed
    Echoed,   // sent back exactly as the device reported it
    Derived,  // worked out from other fields (see Derivation)
    ReadOnly, // only reported
};

enum class Derivation {
    None,
    SameAsMac,      // unless given: the device's MAC
    MacDigitsOfMac, // unless given: the device's MAC as twelve upper-case digits
    RelayIsName,    // always: 1 when the relay address is a host name
    RelayIp,        // always: the numbers of a dotted relay address
};

struct FieldRow {
    std::string_view key;   // the field's name in JSON, CSV, records files and code
    std::string_view label; // the field's name in messages to people
    Placement reply{};      // Message::FindReply
    Placement set{};        // Message::SetCommand
    Placement pass{};       // Message::PassCommand
    Placement ack{};        // Message::SetAck
    FieldRole role = FieldRole::Setting;
    Derivation derivation = Derivation::None;
    // What it may hold. Numbers: min to max, or one of the names when there are names.
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::span<const ValueName> names{};
    std::int64_t none = -1;   // a choice from a list: the byte for "nothing chosen" (-1: no such)
    std::size_t maxChars = 0; // a text people give: characters at most (0: what the field holds)
    TextRule textRule = TextRule::Any;
    bool required = false;         // no set command without a valid value
    bool secret = false;           // a password: never shown, only whether it is set
    std::string_view usedUnless{}; // the flag under which the device ignores it
    AddressKind address = AddressKind::None;
    // How people give it.
    std::string_view option{}; // the command line's option, without "--"
    std::string_view help{};   // that option's help, before what the row says of its values
    bool listed = false;       // a column of the human-readable device list

    constexpr const Placement& at(Message message) const {
        switch (message) {
        case Message::FindReply:
            return reply;
        case Message::SetCommand:
            return set;
        case Message::PassCommand:
            return pass;
        case Message::SetAck:
            return ack;
        default:
            return kNowhere;
        }
    }
};

// Bytes every datagram of a message holds: a tag, STX, a command letter, ETX.
struct FixedPart {
    std::string_view name;
    std::size_t offset;
    std::string_view bytes;
    constexpr FieldSpan span() const { return {offset, bytes.size()}; }
};

struct MessageLayout {
    Message message;
    std::string_view name; // as people call the datagram
    std::size_t length;
    bool toDevice; // sent by the tool (commands) or by a device (replies, acknowledgements)
    std::span<const FixedPart> fixed;
};

// Look-ups for the constants the codecs name; a missing entry fails the build.
template <std::size_t N>
constexpr const FieldRow& RowIn(const std::array<FieldRow, N>& rows, std::string_view key) {
    for (const FieldRow& row : rows) {
        if (row.key == key) {
            return row;
        }
    }
    throw std::logic_error("no such field");
}

template <std::size_t N>
constexpr const MessageLayout& LayoutIn(const std::array<MessageLayout, N>& layouts,
                                        Message message) {
    for (const MessageLayout& layout : layouts) {
        if (layout.message == message) {
            return layout;
        }
    }
    throw std::logic_error("no such message");
}

constexpr const FixedPart& FixedIn(const MessageLayout& layout, std::string_view name) {
    for (const FixedPart& part : layout.fixed) {
        if (part.name == name) {
            return part;
        }
    }
    throw std::logic_error("no such fixed part");
}

} // namespace nimbrax::protocol
