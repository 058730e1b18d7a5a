#pragma once

#include "protocol/message_fields.h"
#include "protocol/text_conversion.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

// A field's value as people read it, through the field's kind: MACs "00:1A:2B:3C:4D:5E",
// addresses dotted, flags, bytes and ports as numbers, texts decoded to UTF-8, the server
// set command's letter as "D" or "S".
namespace nimbrax::protocol {

using FieldValue = std::variant<std::int64_t, std::string>;

FieldValue ReadField(ByteView message, const MessageField& field,
                     const CodePage& codePage = CodePage::Default());

// A flag, number or port where the place says, as ReadField reads it.
std::int64_t ReadNumber(ByteView message, const Placement& place);

// Writes a value as ReadField gives it, the rest of the field zero. False, and nothing
// written, when the value is not of the field's kind or does not fit the field whole (a text
// keeps room for its NUL).
bool WriteField(std::span<Byte> message, const MessageField& field, const FieldValue& value,
                const CodePage& codePage = CodePage::Default());

// A flag or the server set command's letter: on when 1 (or 'D').
bool IsOn(ByteView message, const MessageField& field);

// Whether two fields (of a command and a reply, say) hold the same value: texts byte for
// byte up to their NUL, everything else as read.
bool SameValue(ByteView a, const MessageField& fieldA, ByteView b, const MessageField& fieldB);

} // namespace nimbrax::protocol
