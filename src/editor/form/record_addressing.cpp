/*
 * Extracts interface addresses from a raw device record without touching the form. The family's
 * record type selects the parser, and a failed parse comes back as an empty result, not as zero
 * addresses.
 */
#include "editor/form/record_addressing.h"

#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

namespace nimbrax::editor {
namespace {

// Works for any record type with ip(), netmask() and gateway(), so the parsers share one check for
// an empty result.
template <class Record> std::optional<Addressing> Wired(const std::optional<Record>& record) {
    if (!record) {
        return std::nullopt;
    }
    return Addressing{record->ip(), record->netmask(), record->gateway()};
}

} // namespace

std::optional<Addressing> WiredAddressing(protocol::DeviceFamily family,
                                          protocol::ByteView record) {
    switch (protocol::Traits(family).recordType) {
    case protocol::RecordType::Server:
        return Wired(protocol::ParseServerRecord(record));
    case protocol::RecordType::Ub:
        return Wired(protocol::ParseUbRecord(record));
    case protocol::RecordType::Ub334:
        return Wired(protocol::ParseUb334Record(record));
    }
    // Reached only when the record type is none of the cases above, since each of them returns.
    return std::nullopt;
}

std::optional<Addressing> WifiAddressing(protocol::DeviceFamily family, protocol::ByteView record) {
    // Tested before parsing, so that another family's bytes are not read with the Ub334 layout.
    if (protocol::Traits(family).recordType != protocol::RecordType::Ub334) {
        return std::nullopt;
    }
    const auto parsed = protocol::ParseUb334Record(record);
    if (!parsed) {
        return std::nullopt;
    }
    return Addressing{parsed->wifiIp(), parsed->wifiNetmask(), parsed->wifiGateway()};
}

} // namespace nimbrax::editor
