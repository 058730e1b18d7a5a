#pragma once

#include "protocol/datagram_classifier.h"
#include "protocol/device_family.h"

#include <string_view>

namespace nimbrax::discovery {

// The debug lines a family's receiver writes.
struct ReceiverLines {
    std::string_view exit;
    std::string_view findReply;
    // Once per find, followed by the number stored: a device answered that the table cannot hold.
    std::string_view tableFull;
};

const ReceiverLines& LinesOf(protocol::DeviceFamily family);
// The line for an acknowledgement the family speaks; empty for any other.
std::string_view AcknowledgementLine(protocol::DeviceFamily family, protocol::AckKind ack);

} // namespace nimbrax::discovery
