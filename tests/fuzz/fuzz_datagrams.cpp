// Any datagram, as any family's receiver would see it: classified, and when it is a find
// reply, read field by field through the family's field table.
#include "protocol/datagram_classifier.h"
#include "protocol/field_values.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <cstddef>
#include <cstdint>

using namespace nimbrax::protocol;

namespace {

bool Parses(DeviceFamily family, ByteView datagram) {
    switch (family) {
    case DeviceFamily::Server:
        return ParseServerRecord(datagram).has_value();
    case DeviceFamily::UB:
        return ParseUbRecord(datagram).has_value();
    case DeviceFamily::UB3:
    case DeviceFamily::UBQuin:
        return ParseUb334Record(datagram).has_value();
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView datagram(data, size);
    for (DeviceFamily family : kFamilyOrder) {
        if (ClassifyDatagram(family, datagram).kind != DatagramKind::FindReply) {
            continue;
        }
        if (!Parses(family, datagram)) {
            __builtin_trap(); // classified as a reply, yet the family does not parse it
        }
        for (const MessageField& field : FieldsOf(family, Message::FindReply)) {
            (void)ReadField(datagram, field);
        }
    }
    (void)ParseServerAck(datagram);
    (void)UbTagOf(datagram);
    return 0;
}
