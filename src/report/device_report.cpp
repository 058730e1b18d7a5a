/*
 * Decodes a find reply into named values by walking the field table of the device's family. The
 * reply is first brought to the family's receive length, so table offsets meet a record of fixed
 * size whatever arrived. ReportFields decodes the whole table and ReportedText a single key, both
 * through FieldOf.
 */
#include "report/device_report.h"

#include "protocol/field_values.h"
#include "protocol/message_fields.h"
#include "protocol/ub_protocol.h"

#include <algorithm>

namespace nimbrax::report {

using namespace protocol;

namespace {

std::vector<Byte> FullRecord(const ReportedDevice& device) {
    const std::size_t length = Traits(device.family).receiveLength;
    std::vector<Byte> record(length, 0); // bytes beyond those at hand read as zero
    // Copies the shorter of the two lengths: with a receive length of 128, a 100-byte reply leaves
    // 28 zeros and a 200-byte one is cut.
    std::copy_n(device.record.begin(), std::min(length, device.record.size()), record.begin());
    return record;
}

ReportField FieldOf(const std::vector<Byte>& record, const MessageField& field) {
    // Tested first, so a secret is never decoded. Only its first byte counts, and the key changes:
    // "password" is reported as "passwordSet".
    if (field.secret) {
        return {std::string(field.key) + "Set", record[field.span.offset] != 0};
    }
    // An erased text field (FF FF) reads as empty, as in the window's form.
    if (IsTextKind(field.kind) && IsErasedText(FieldBytes(record, field.span))) {
        return {std::string(field.key), std::string()};
    }
    const FieldValue value = ReadField(record, field);
    if (const auto* text = std::get_if<std::string>(&value)) {
        return {std::string(field.key), *text};
    }
    return {std::string(field.key), std::get<std::int64_t>(value)};
}

} // namespace

std::vector<ReportField> ReportFields(const ReportedDevice& device) {
    std::vector<ReportField> fields;
    fields.push_back({std::string(kAdapterKey), device.adapter});
    fields.push_back({"family", std::string(Traits(device.family).key)});
    const std::vector<Byte> record = FullRecord(device);
    for (const MessageField& field : FieldsOf(device.family, Message::FindReply)) {
        fields.push_back(FieldOf(record, field));
    }
    return fields;
}

// Takes the table's key, so a secret is asked for without the "Set" suffix and comes back as "yes"
// or "no".
std::string ReportedText(const ReportedDevice& device, std::string_view key) {
    const MessageField* field = FindField(device.family, Message::FindReply, key);
    return field == nullptr ? std::string() : ReportText(FieldOf(FullRecord(device), *field).value);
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
