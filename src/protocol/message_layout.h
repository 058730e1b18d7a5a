#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"
#include "protocol/field_row.h"

#include <vector>

// Whole datagrams as the field table describes them: their length and the bytes each holds
// whatever its fields say (tags, STX, command letters, ETX).
namespace nimbrax::protocol {

// The message as the family speaks it, or nullptr for a message it does not speak.
const MessageLayout* LayoutOf(DeviceFamily family, Message message);

// The datagram with its fixed bytes and zeros everywhere else; empty for a message the family
// does not speak.
std::vector<Byte> Framing(DeviceFamily family, Message message);

// Whether the datagram is of the message: its exact length, its fixed bytes, and a command
// letter the message allows (the server family's 'S' or 'D').
bool Matches(DeviceFamily family, Message message, ByteView datagram);

} // namespace nimbrax::protocol
