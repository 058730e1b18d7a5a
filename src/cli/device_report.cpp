#include "cli/device_report.h"

#include "protocol/field_values.h"
#include "protocol/message_fields.h"

#include <algorithm>
#include <map>

namespace nimbrax::cli {

using namespace protocol;

std::vector<ReportField> ReportFields(const FoundDevice& device) {
    std::vector<ReportField> fields;
    fields.push_back({"adapter", device.adapter});
    const std::size_t length = Traits(device.family).receiveLength;
    std::vector<Byte> record(length, 0); // bytes beyond those at hand read as zero
    std::copy_n(device.record.begin(), std::min(length, device.record.size()), record.begin());
    for (const MessageField& field : FieldsOf(device.family, Message::FindReply)) {
        if (field.secret) {
            fields.push_back({std::string(field.key) + "Set", record[field.span.offset] != 0});
            continue;
        }
        const protocol::FieldValue value = ReadField(record, field);
        if (const auto* text = std::get_if<std::string>(&value)) {
            fields.push_back({std::string(field.key), *text});
        } else {
            fields.push_back({std::string(field.key), std::get<std::int64_t>(value)});
        }
    }
    return fields;
}

std::string FieldText(const FieldValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*number);
    }
    return std::get<bool>(value) ? "yes" : "no";
}

std::vector<bool> AddressConflicts(const std::vector<FoundDevice>& devices) {
    std::map<std::string, int> seen;
    std::vector<std::string> ips;
    for (const FoundDevice& device : devices) {
        const auto fields = ReportFields(device);
        const auto ip = std::find_if(fields.begin(), fields.end(),
                                     [](const ReportField& f) { return f.key == "ip"; });
        ips.push_back(FieldText(ip->value));
        ++seen[ips.back()];
    }
    std::vector<bool> conflicts;
    for (const std::string& ip : ips) {
        conflicts.push_back(seen[ip] > 1 && ip != "0.0.0.0");
    }
    return conflicts;
}

} // namespace nimbrax::cli
