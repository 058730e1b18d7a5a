/*
 * Parses a stored find reply and turns it into the texts of one list row. The record type selects
 * the parser; the wired columns are then written by one template for all record types, and the
 * Wi-Fi columns are either filled from the record or left blank. The texts follow the column set
 * by position, without the adapter, which the list fill appends.
 */
#include "editor/list/list_rows.h"

#include "protocol/display_format.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <optional>

namespace nimbrax::editor {
namespace {

using protocol::DeviceFamily;
using protocol::FormatIpv4;
using protocol::FormatMacLower;

// MAC, IP, netmask, gateway and DHCP: the same five that Ub334Row writes for the Wi-Fi interface.
// A column added there has to be counted here.
constexpr std::size_t kWifiColumns = 5;

std::string Number(std::size_t index) {
    return std::to_string(index + 1);
}

// Works for any record with these five getters. Because of the differing sign, a DHCP byte of 0xFF
// reads -1 for a server and 255 for the others.
template <class Record> void AddWiredColumns(std::vector<std::string>& row, const Record& r) {
    row.push_back(FormatMacLower(r.mac()));
    row.push_back(FormatIpv4(r.ip()));
    row.push_back(FormatIpv4(r.netmask()));
    row.push_back(FormatIpv4(r.gateway()));
    // The server family reports its DHCP byte signed, the others unsigned.
    row.push_back(std::to_string(r.dhcp()));
}

// The server and UB families fill the wired columns and leave the Wi-Fi ones empty.
template <class Record>
std::vector<std::string> WiredOnlyRow(const std::optional<Record>& record, std::size_t index) {
    // A reply that does not parse gives an empty row, to which the list fill adds no adapter
    // either.
    if (!record) {
        return {};
    }
    std::vector<std::string> row{Number(index), record->name()};
    AddWiredColumns(row, *record);
    // Grows the row from 7 texts to 12 with empty strings, so that the adapter appended later
    // lands in its own column.
    row.resize(row.size() + kWifiColumns);
    return row;
}

// Gives 12 texts, or 13 with the device type. The type must be present under the same condition as
// its column, UB Quin, or the later texts shift by one.
std::vector<std::string> Ub334Row(DeviceFamily family, protocol::ByteView bytes,
                                  std::size_t index) {
    const auto record = protocol::ParseUb334Record(bytes);
    if (!record) {
        return {};
    }
    std::vector<std::string> row{Number(index)};
    if (family == DeviceFamily::UBQuin) {
        row.push_back(record->deviceType());
    }
    row.push_back(record->name());
    AddWiredColumns(row, *record);
    row.push_back(FormatMacLower(record->wifiMac()));
    row.push_back(FormatIpv4(record->wifiIp()));
    row.push_back(FormatIpv4(record->wifiNetmask()));
    row.push_back(FormatIpv4(record->wifiGateway()));
    row.push_back(std::to_string(record->wifiDhcp()));
    return row;
}

} // namespace

std::vector<std::string> DeviceListRow(DeviceFamily family, protocol::ByteView record,
                                       std::size_t index) {
    // Without a default case, compilers can warn when a new record type is not handled; a value
    // outside the enumeration ends in the empty row below.
    switch (protocol::Traits(family).recordType) {
    case protocol::RecordType::Server:
        return WiredOnlyRow(protocol::ParseServerRecord(record), index);
    case protocol::RecordType::Ub:
        return WiredOnlyRow(protocol::ParseUbRecord(record), index);
    case protocol::RecordType::Ub334:
        return Ub334Row(family, record, index);
    }
    return {};
}

} // namespace nimbrax::editor
