#include "cli/asked_fields.h"

#include "protocol/terminal_text.h"
#include "protocol/text_conversion.h"

namespace nimbrax::cli {

using namespace protocol;

namespace {

std::string Shown(const FieldValue& value, const MessageField& field) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return IsTextKind(field.kind) ? "'" + EscapeControls(*text) + "'" : *text;
    }
    return std::to_string(std::get<std::int64_t>(value));
}

// Whether the reply's field holds what was asked: a flag by whether it is on, a text byte for
// byte as it would be written, anything else as it reads.
bool Reports(ByteView reply, const MessageField& field, const FieldValue& asked) {
    if (field.kind == FieldKind::Flag || field.kind == FieldKind::SignedFlag) {
        const auto* flag = std::get_if<std::int64_t>(&asked);
        return flag && IsOn(reply, field) == (*flag != 0);
    }
    std::vector<Byte> written(reply.size(), 0);
    return WriteField(written, field, asked) && SameValue(written, field, reply, field);
}

} // namespace

std::optional<std::string> FitProblem(DeviceFamily family, Message message,
                                      const AskedField& asked) {
    const MessageField* field = FindField(family, message, asked.key);
    const auto* text = std::get_if<std::string>(&asked.value);
    if (field == nullptr || text == nullptr || !IsTextKind(field->kind)) {
        return std::nullopt;
    }
    const std::string what = std::string(asked.option) + ": the " + std::string(field->label);
    const std::size_t characters = CharacterCount(*text);
    if (field->maxChars > 0 && characters > field->maxChars) {
        return what + " has " + std::to_string(characters) + " characters; the device takes at " +
               "most " + std::to_string(field->maxChars);
    }
    std::optional<std::size_t> bytes;
    if (field->kind == FieldKind::Utf8Text) {
        bytes = IsValidUtf8(*text) ? std::optional(text->size()) : std::nullopt;
    } else if (const auto encoded = TextToAnsi(*text)) {
        bytes = encoded->size();
    }
    std::vector<Byte> scratch(field->span.end(), 0);
    if (!bytes || (*bytes < field->span.size && !WriteField(scratch, *field, *text))) {
        return what + " holds a character the device code page cannot represent";
    }
    if (*bytes >= field->span.size) {
        return what + " needs " + std::to_string(*bytes) + " bytes; its field holds at most " +
               std::to_string(field->span.size - 1);
    }
    return std::nullopt;
}

std::vector<std::string> UnappliedFields(DeviceFamily family, const std::vector<AskedField>& asked,
                                         const std::vector<Byte>& reply) {
    std::vector<std::string> unapplied;
    for (const AskedField& field : asked) {
        const MessageField* reported = FindField(family, Message::FindReply, field.key);
        if (reported == nullptr || Reports(reply, *reported, field.value)) {
            continue;
        }
        const std::string label(reported->label);
        if (reported->secret) {
            unapplied.push_back(label + ": not taken");
            continue;
        }
        unapplied.push_back(label + ": asked " + Shown(field.value, *reported) +
                            ", device reports " + Shown(ReadField(reply, *reported), *reported));
    }
    return unapplied;
}

} // namespace nimbrax::cli
