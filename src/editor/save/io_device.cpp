/*
 * Turns the raw bytes of a find reply into an IoDevice, picking the parser by the family's record
 * type; a server family or bytes the parser rejects give nullopt.
 */
#include "editor/save/io_device.h"

#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

namespace nimbrax::editor {
namespace {

// The braces fill IoDevice by position, so this order must follow its member order. The empty
// second entry leaves wifiMac all zero until the caller sets it.
template <class Record> IoDevice DeviceOf(const Record& r) {
    return {r.mac(), {}, r.password(), r.passwordBytes()};
}

} // namespace

std::optional<IoDevice> IoDeviceOf(protocol::DeviceFamily family, protocol::ByteView record) {
    switch (protocol::Traits(family).recordType) {
    case protocol::RecordType::Server:
        return std::nullopt;
    case protocol::RecordType::Ub:
        if (const auto r = protocol::ParseUbRecord(record)) {
            return DeviceOf(*r);
        }
        return std::nullopt;
    case protocol::RecordType::Ub334:
        if (const auto r = protocol::ParseUb334Record(record)) {
            IoDevice device = DeviceOf(*r);
            device.wifiMac = r->wifiMac();
            return device;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace nimbrax::editor
