/*
 * Checks asked values against a family's fields, and compares them with the device's find reply.
 * FitProblem puts one value to CheckValue; UnappliedFields turns each asked value into the form
 * ReadField gives and lets Reports decide whether the reply agrees. Both pass over a key for which
 * the message has no field.
 */
#include "cli/asked_fields.h"

#include "protocol/field_values.h"
#include "protocol/setting_values.h"
#include "report/terminal_text.h"

namespace nimbrax::cli {

using namespace protocol;

namespace {

std::string Shown(const FieldValue& value, const MessageField& field) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return IsTextKind(field.kind) ? "'" + report::EscapeControls(*text) + "'" : *text;
    }
    return std::to_string(std::get<std::int64_t>(value));
}

// The asked value as ReadField would give it back.
FieldValue AsRead(const SettingValue& value) {
    if (const auto* text = std::get_if<FieldText>(&value)) {
        return text->value();
    }
    if (const auto* address = std::get_if<std::string>(&value)) {
        return *address;
    }
    return std::get<std::int64_t>(value);
}

// Whether the reply's field holds what was asked: a flag by whether it is on, a text byte for
// byte as it would be written, anything else as it reads.
bool Reports(ByteView reply, const MessageField& field, const FieldValue& asked) {
    if (field.kind == FieldKind::Flag || field.kind == FieldKind::SignedFlag) {
        const auto* flag = std::get_if<std::int64_t>(&asked);
        // Compared as on or off rather than by number, so an asked 1 agrees with whatever IsOn
        // takes for on.
        return flag && IsOn(reply, field) == (*flag != 0);
    }
    // The asked value is written into a zeroed message as long as the reply, and the same field is
    // compared in both. A value that WriteField refuses counts as not reported.
    std::vector<Byte> written(reply.size(), 0);
    return WriteField(written, field, asked) && SameValue(written, field, reply, field);
}

} // namespace

std::optional<std::string> FitProblem(DeviceFamily family, Message message,
                                      const AskedField& asked) {
    const MessageField* field = FindField(family, message, asked.key);
    if (field == nullptr) {
        return std::nullopt;
    }
    if (const auto problem = CheckValue(*field->row, message, asked.value)) {
        return asked.option + ": " + problem->message;
    }
    return std::nullopt;
}

std::vector<std::string> UnappliedFields(DeviceFamily family, const std::vector<AskedField>& asked,
                                         const std::vector<Byte>& reply) {
    std::vector<std::string> unapplied;
    for (const AskedField& field : asked) {
        const MessageField* reported = FindField(family, Message::FindReply, field.key);
        const FieldValue value = AsRead(field.value);
        // A field the find reply does not carry cannot be compared, so it is not listed as
        // unapplied.
        if (reported == nullptr || Reports(reply, *reported, value)) {
            continue;
        }
        const std::string label(reported->label);
        // Neither the asked nor the reported value of a secret may get into the message.
        if (reported->secret) {
            unapplied.push_back(label + ": not taken");
            continue;
        }
        unapplied.push_back(label + ": asked " + Shown(value, *reported) + ", device reports " +
                            Shown(ReadField(reply, *reported), *reported));
    }
    return unapplied;
}

} // namespace nimbrax::cli
