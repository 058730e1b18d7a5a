/*
 * Turns find replies into named fields, and those into plain text or CSV. ReportFields does the
 * decoding, and both the address-clash check and the CSV start from its result, so they agree on
 * what a device reported. DevicesCsv asks AddressConflicts for one answer per device first, then
 * collects the columns, then writes the lines. Nothing is kept between calls.
 */
#include "protocol/device_report.h"

#include "protocol/display_format.h"
#include "protocol/field_values.h"
#include "protocol/message_fields.h"
#include "protocol/terminal_text.h"
#include "protocol/ub_protocol.h"

#include <algorithm>
#include <map>

namespace nimbrax::protocol {
namespace {

// Spreadsheet programs run a cell that begins so as a formula: =HYPERLINK(...) from a device's
// name would become a live link. A leading ' makes it text, as those programs write it; a text
// that itself begins with ' gets one too, so that a reader of the CSV always takes the first '
// off.
std::string NeutralisedFormula(std::string text) {
    if (!text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string::npos) {
        text.insert(text.begin(), '\'');
    }
    return text;
}

// A quote inside a quoted cell is doubled: the text a"b,c comes out as "a""b,c". Text without a
// comma, quote or line break goes out as it is.
std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

} // namespace

std::vector<ReportField> ReportFields(const ReportedDevice& device) {
    std::vector<ReportField> fields;
    fields.push_back({"adapter", device.adapter});
    fields.push_back({"family", std::string(Traits(device.family).key)});
    const std::size_t length = Traits(device.family).receiveLength;
    // The copy gives the record the reply's full length, so a field's span can be read even when
    // the reply was short; bytes past that length are left out.
    std::vector<Byte> record(length, 0); // bytes beyond those at hand read as zero
    std::copy_n(device.record.begin(), std::min(length, device.record.size()), record.begin());
    for (const MessageField& field : FieldsOf(device.family, Message::FindReply)) {
        // This test comes before any reading of the value, so a password's text never enters the
        // fields. Only its first byte is looked at: nonzero means set, reported as a bool under
        // the key with "Set" added.
        if (field.secret) {
            fields.push_back({std::string(field.key) + "Set", record[field.span.offset] != 0});
            continue;
        }
        // An erased text field (FF FF) reads as empty, as in the window's form.
        if (IsTextKind(field.kind) && IsErasedText(FieldBytes(record, field.span))) {
            fields.push_back({std::string(field.key), std::string()});
            continue;
        }
        const FieldValue value = ReadField(record, field);
        if (const auto* text = std::get_if<std::string>(&value)) {
            fields.push_back({std::string(field.key), *text});
        } else {
            fields.push_back({std::string(field.key), std::get<std::int64_t>(value)});
        }
    }
    return fields;
}

std::string ReportText(const ReportValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*number);
    }
    return std::get<bool>(value) ? "yes" : "no";
}

// The count includes the device itself, so 1 means that no other device reports the address.
bool SharesAddress(const Ipv4Address& ip, std::size_t devicesReportingIt) {
    return devicesReportingIt > 1 && ip != Ipv4Address{};
}

bool IsPcAddress(const Ipv4Address& ip, const std::vector<Ipv4Address>& pcAddresses) {
    return ip != Ipv4Address{} &&
           std::find(pcAddresses.begin(), pcAddresses.end(), ip) != pcAddresses.end();
}

// Two passes are needed: whether the first device clashes is known only once the last one has been
// counted. Entry i of the result belongs to devices[i].
std::vector<bool> AddressConflicts(const std::vector<ReportedDevice>& devices,
                                   const std::vector<Ipv4Address>& pcAddresses) {
    std::map<Ipv4Address, std::size_t> seen;
    std::vector<Ipv4Address> ips;
    for (const ReportedDevice& device : devices) {
        const auto fields = ReportFields(device);
        // Each family's reply rows must include "ip", because the iterator is used without a test.
        const auto ip = std::find_if(fields.begin(), fields.end(),
                                     [](const ReportField& f) { return f.key == "ip"; });
        ips.push_back(ParseIpv4(ReportText(ip->value)).value_or(Ipv4Address{}));
        ++seen[ips.back()];
    }
    std::vector<bool> conflicts;
    for (const Ipv4Address& ip : ips) {
        conflicts.push_back(SharesAddress(ip, seen[ip]) || IsPcAddress(ip, pcAddresses));
    }
    return conflicts;
}

std::string DevicesCsv(const std::vector<ReportedDevice>& devices,
                       const std::vector<Ipv4Address>& pcAddresses) {
    const std::vector<bool> conflicts = AddressConflicts(devices, pcAddresses);
    // Devices of several families share one header: every family's fields, a cell left empty
    // where a device's family has no such field.
    std::vector<std::vector<ReportField>> rows;
    // Columns stand in the order they are first met: the first device's fields, then those that
    // later devices add.
    std::vector<std::string> columns;
    for (const ReportedDevice& device : devices) {
        rows.push_back(ReportFields(device));
        for (const ReportField& field : rows.back()) {
            if (std::find(columns.begin(), columns.end(), field.key) == columns.end()) {
                columns.push_back(field.key);
            }
        }
    }
    std::string out;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // Writing the header inside the loop leaves the output empty when there are no devices.
        if (i == 0) {
            for (const std::string& column : columns) {
                out += column + ",";
            }
            out += "ipConflict,macConflict\n";
        }
        for (const std::string& column : columns) {
            const auto field = std::find_if(rows[i].begin(), rows[i].end(),
                                            [&](const ReportField& f) { return f.key == column; });
            if (field != rows[i].end()) {
                // The order matters: controls are escaped first, then a formula's leading ' is
                // added, and CsvCell quotes last so that the ' ends up inside the quotes. Numbers
                // skip the middle step, so -5 stays a number.
                std::string cell = EscapeControls(ReportText(field->value));
                if (std::holds_alternative<std::string>(field->value)) {
                    cell = NeutralisedFormula(std::move(cell));
                }
                out += CsvCell(cell);
            }
            // The comma follows even an empty cell, which keeps later cells under their own column
            // names. The two conflict columns then end the line.
            out += ",";
        }
        out += conflicts[i] ? "yes," : "no,";
        out += devices[i].macConflict ? "yes\n" : "no\n";
    }
    return out;
}

} // namespace nimbrax::protocol
