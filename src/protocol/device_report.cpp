#include "protocol/device_report.h"

#include "protocol/field_values.h"
#include "protocol/message_fields.h"
#include "protocol/terminal_text.h"
#include "protocol/ub_protocol.h"

#include <algorithm>
#include <map>

namespace nimbrax::protocol {
namespace {

std::string CsvCell(std::string text) {
    // A spreadsheet reads a cell beginning with = + - @ as a formula; a leading ' keeps it text
    // and is not shown. A text that itself begins with ' gets one too, so a reader can always
    // take the first ' off.
    if (!text.empty() && std::string_view("=+-@'").find(text.front()) != std::string_view::npos) {
        text.insert(0, 1, '\'');
    }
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
    std::vector<Byte> record(length, 0); // bytes beyond those at hand read as zero
    std::copy_n(device.record.begin(), std::min(length, device.record.size()), record.begin());
    for (const MessageField& field : FieldsOf(device.family, Message::FindReply)) {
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

std::vector<bool> AddressConflicts(const std::vector<ReportedDevice>& devices) {
    std::map<std::string, int> seen;
    std::vector<std::string> ips;
    for (const ReportedDevice& device : devices) {
        const auto fields = ReportFields(device);
        const auto ip = std::find_if(fields.begin(), fields.end(),
                                     [](const ReportField& f) { return f.key == "ip"; });
        ips.push_back(ReportText(ip->value));
        ++seen[ips.back()];
    }
    std::vector<bool> conflicts;
    for (const std::string& ip : ips) {
        conflicts.push_back(seen[ip] > 1 && ip != "0.0.0.0");
    }
    return conflicts;
}

std::string DevicesCsv(const std::vector<ReportedDevice>& devices) {
    const std::vector<bool> conflicts = AddressConflicts(devices);
    // Devices of several families share one header: every family's fields, a cell left empty
    // where a device's family has no such field.
    std::vector<std::vector<ReportField>> rows;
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
                out += CsvCell(EscapeControls(ReportText(field->value)));
            }
            out += ",";
        }
        out += conflicts[i] ? "yes," : "no,";
        out += devices[i].macConflict ? "yes\n" : "no\n";
    }
    return out;
}

} // namespace nimbrax::protocol
