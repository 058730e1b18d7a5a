#pragma once

#include "protocol/build_result.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <variant>
#include <vector>

namespace nimbrax::editor {

struct WriteContext;

// Broadcasts a command on the family's port, on the interface the selected device answered
// on. When it went out, saving and the list wait until
// the refind timer has run a find; when it did not (no bound socket, a send error), the user
// is told instead of waiting for a device that never heard it.
void SendCommandAndHold(const WriteContext& context, protocol::DeviceFamily family,
                        protocol::ByteView command);

// Saving and the list wait for the refind the device's settle time after a command went out.
void HoldForRefind(const WriteContext& context);

// A built command's bytes, or the text field the device code page cannot hold.
using DeviceCommand = std::variant<std::vector<protocol::Byte>, protocol::TextField>;

template <typename Packet> DeviceCommand CommandOf(const protocol::BuildResult<Packet>& built) {
    if (!built) {
        return built.refused;
    }
    return std::vector<protocol::Byte>(built.packet->begin(), built.packet->end());
}

// Sends the command as SendCommandAndHold does and holds; a refused text is shown instead,
// naming its field, and nothing is sent.
void SendAndHold(const WriteContext& context, protocol::DeviceFamily family,
                 const DeviceCommand& command);

} // namespace nimbrax::editor
