/*
 * Keeps text reported by a device as raw bytes and typed text as display text, and chooses by that
 * mark whether a field is copied back or encoded.
 */
#include "protocol/field_text.h"

namespace nimbrax::protocol {

FieldText FieldText::Reported(ByteView field) {
    FieldText text;
    const auto* begin = reinterpret_cast<const char*>(field.data());
    const std::string_view whole(begin, field.size());
    // Without a NUL, find gives npos and substr keeps the whole field.
    text.m_value = std::string(whole.substr(0, whole.find('\0')));
    text.m_reported = true;
    return text;
}

std::optional<std::string> AnsiFieldBytes(const FieldText& text, std::size_t maxChars,
                                          std::size_t fieldSize, const CodePage& codePage) {
    // maxChars does not apply to reported bytes: a 28-byte name without a NUL goes back whole,
    // though a typed one is held to 24 characters.
    if (text.isReported()) {
        return text.value().substr(0, fieldSize);
    }
    return EncodeAnsiField(text.value(), maxChars, fieldSize, codePage);
}

std::optional<std::string> Utf8FieldBytes(const FieldText& text, std::size_t maxChars,
                                          std::size_t fieldSize) {
    if (text.isReported()) {
        return text.value().substr(0, fieldSize);
    }
    return EncodeUtf8Field(TextToUtf8(text.value()), maxChars, fieldSize);
}

std::string DisplayText(const FieldText& text, const CodePage& codePage) {
    if (!text.isReported()) {
        return text.value();
    }
    const auto* bytes = reinterpret_cast<const Byte*>(text.value().data());
    return AnsiToText(ByteView(bytes, text.value().size()), codePage);
}

} // namespace nimbrax::protocol
