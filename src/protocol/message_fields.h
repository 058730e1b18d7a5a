#pragma once

#include "protocol/build_result.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <cstddef>
#include <span>
#include <string_view>

// Every field of every message a family speaks, described once. The simulator's records, the
// command line's checks and report, and the fuzz targets go through these tables; the
// builders and record readers use the same spans.
namespace nimbrax::protocol {

enum class FieldKind {
    Mac,              // six bytes in display order
    Ipv4,             // four bytes in dotted order
    Flag,             // 1 is on, any other value off
    SignedFlag,       // a flag read as a signed byte (the server family's DHCP byte)
    DhcpLetter,       // 'D' for DHCP, 'S' for static addressing (the server set command)
    Number,           // one byte holding a number 0-255
    PortBigEndian,    // high byte first (find replies)
    PortLittleEndian, // low byte first (set commands)
    AnsiText,         // device code page, ends at the first NUL
    Utf8Text,         // UTF-8, ends at the first NUL
    MacDigits,        // twelve ASCII hexadecimal digits, then a NUL
};

enum class Message { FindReply, SetCommand, PassCommand };

struct MessageField {
    std::string_view key;   // the field's name in records files, JSON and code
    std::string_view label; // the field's name in messages to people
    FieldSpan span;
    FieldKind kind;
    std::size_t maxChars = 0; // texts the tool sends: characters sent at most (0: no limit)
    bool secret = false;      // a password: never shown, only whether it is set
};

// A family's fields of one message, in listing order; empty for a message it does not speak.
std::span<const MessageField> FieldsOf(DeviceFamily family, Message message);
// The field with the key, or nullptr.
const MessageField* FindField(DeviceFamily family, Message message, std::string_view key);

bool IsTextKind(FieldKind kind);

// The text field a builder could not encode, as messages name it.
std::string_view TextFieldName(TextField field);

} // namespace nimbrax::protocol
