#include "protocol/datagram_classifier.h"

#include "protocol/message_layout.h"
#include "protocol/server_protocol.h"

#include <array>

namespace nimbrax::protocol {
namespace {

struct Heard {
    Message message;
    Classification kind;
};

// In this order: the tool's own quit heard back, a reply, an acknowledgement.
constexpr std::array<Heard, 5> kHeard{{
    {Message::QuitCommand, {DatagramKind::Quit}},
    {Message::FindReply, {DatagramKind::FindReply}},
    {Message::SetAck, {DatagramKind::Acknowledgement, AckKind::Sett}},
    {Message::SetmAck, {DatagramKind::Acknowledgement, AckKind::Setm}},
    {Message::PassAck, {DatagramKind::Acknowledgement, AckKind::Pass}},
}};

} // namespace

Classification ClassifyDatagram(DeviceFamily family, ByteView datagram) {
    for (const Heard& heard : kHeard) {
        if (!Matches(family, heard.message, datagram)) {
            continue;
        }
        // The server family acknowledges with the letter of the command it took.
        if (family == DeviceFamily::Server && heard.message == Message::SetAck) {
            return {DatagramKind::Acknowledgement,
                    ParseServerAck(datagram) == 'S' ? AckKind::ServerS : AckKind::ServerD};
        }
        return heard.kind;
    }
    return {};
}

std::vector<Byte> FindCommand(DeviceFamily family) {
    return Framing(family, Message::FindCommand);
}

std::vector<Byte> QuitCommand(DeviceFamily family) {
    return Framing(family, Message::QuitCommand);
}

} // namespace nimbrax::protocol
