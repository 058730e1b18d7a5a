#pragma once

#include "protocol/bytes.h"
#include "protocol/text_conversion.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrax::protocol {

// A text a set command carries: display text the user gave, encoded for its field, or the
// field's bytes exactly as the device reported them, sent back untouched. A field nobody
// edited then never changes on the device, even when its bytes do not decode cleanly.
class FieldText {
public:
    FieldText() = default;
    FieldText(std::string typed)
        : m_value(std::move(typed)) {}
    FieldText(std::string_view typed)
        : m_value(typed) {}
    FieldText(const char* typed)
        : m_value(typed) {}

    // The bytes of a reply's field up to its first NUL (all of them when there is none), so
    // they always fit the same field of a command.
    static FieldText Reported(ByteView field);

    bool isReported() const { return m_reported; }
    // Typed: the display text (UTF-8). Reported: the device's bytes, not decoded.
    const std::string& value() const { return m_value; }

    bool operator==(const FieldText&) const = default;

private:
    std::string m_value;
    bool m_reported = false;
};

// The bytes for a field in the device code page: the reported bytes as they are, or the typed
// text cut and encoded (EncodeAnsiField). Empty when a typed character cannot be encoded.
std::optional<std::string> AnsiFieldBytes(const FieldText& text, std::size_t maxChars,
                                          std::size_t fieldSize,
                                          const CodePage& codePage = CodePage::Default());
// The same for a UTF-8 field (EncodeUtf8Field).
std::optional<std::string> Utf8FieldBytes(const FieldText& text, std::size_t maxChars,
                                          std::size_t fieldSize);
// The text as the user sees it: reported bytes are decoded from the device code page.
std::string DisplayText(const FieldText& text, const CodePage& codePage = CodePage::Default());

} // namespace nimbrax::protocol
