#include "report/device_report.h"

#include "protocol/field_values.h"
#include "protocol/message_fields.h"
#include "protocol/ub_protocol.h"

#include <algorithm>

namespace nimbrax::report {

using namespace protocol;

std::vector<ReportField> ReportFields(const ReportedDevice& device) {
    std::vector<ReportField> fields;
    fields.push_back({std::string(kAdapterKey), device.adapter});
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

} // namespace nimbrax::report
