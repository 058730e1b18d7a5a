#include "protocol/datagram_classifier.h"

#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <array>

namespace nimbrax::protocol {
namespace {

Classification ClassifyServer(ByteView datagram) {
    if (IsServerQuit(datagram)) {
        return {DatagramKind::Quit};
    }
    if (ParseServerRecord(datagram)) {
        return {DatagramKind::FindReply};
    }
    if (const auto letter = ParseServerAck(datagram)) {
        return {DatagramKind::Acknowledgement,
                *letter == 'S' ? AckKind::ServerS : AckKind::ServerD};
    }
    return {};
}

Classification ClassifyTagged(ByteView datagram, std::size_t length) {
    if (datagram.size() != length) {
        return {};
    }
    struct TagKind {
        std::string_view tag;
        Classification kind;
    };
    static constexpr std::array<TagKind, 5> kTags{{
        {"QUIT", {DatagramKind::Quit}},
        {"find", {DatagramKind::FindReply}},
        {"sett", {DatagramKind::Acknowledgement, AckKind::Sett}},
        {"setm", {DatagramKind::Acknowledgement, AckKind::Setm}},
        {"pass", {DatagramKind::Acknowledgement, AckKind::Pass}},
    }};
    for (const TagKind& entry : kTags) {
        if (TagIs(datagram, entry.tag)) {
            return entry.kind;
        }
    }
    return {};
}

std::vector<Byte> Command(DeviceFamily family, char serverLetter, std::string_view tag) {
    switch (family) {
    case DeviceFamily::Server:
        return ToVector(MakeServerCommand(serverLetter));
    case DeviceFamily::UB:
        return ToVector(MakeUbCommand(tag));
    case DeviceFamily::UB3:
    case DeviceFamily::UBQuin:
        return ToVector(MakeUb334Command(tag));
    }
    return {};
}

} // namespace

Classification ClassifyDatagram(DeviceFamily family, ByteView datagram) {
    if (family == DeviceFamily::Server) {
        return ClassifyServer(datagram);
    }
    return ClassifyTagged(datagram, Traits(family).receiveLength);
}

std::vector<Byte> FindCommand(DeviceFamily family) {
    return Command(family, 'G', "FIND");
}

std::vector<Byte> QuitCommand(DeviceFamily family) {
    return Command(family, 'Q', "QUIT");
}

} // namespace nimbrax::protocol
