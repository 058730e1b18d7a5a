#pragma once

#include "protocol/bytes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Display text is UTF-8 everywhere in the core; devices speak a legacy code page (CP949 by
// default) except in the UB3 / UB Quin name, which is UTF-8 on the wire.
namespace nimbrax::protocol {

class CodePage {
public:
    explicit CodePage(std::string iconvName)
        : m_name(std::move(iconvName)) {}
    static const CodePage& Default(); // CP949, the Korean ANSI code page

    const std::string& name() const { return m_name; }
    bool isAvailable() const;

private:
    std::string m_name;
};

// The bytes of a text field up to its first NUL (all of it when there is none), decoded.
// Bytes that do not decode become U+FFFD, so a reader never fails.
std::string AnsiToText(ByteView field, const CodePage& codePage = CodePage::Default());

// Empty when some character cannot be held by the code page: the caller refuses the input
// instead of sending a '?' the user never typed.
std::optional<std::string> TextToAnsi(std::string_view text,
                                      const CodePage& codePage = CodePage::Default());

// Keeps every character; malformed sequences become U+FFFD.
std::string Utf8ToText(ByteView field);
std::string TextToUtf8(std::string_view text);

// Fits a text to a field that must end with a NUL: cut to maxChars characters, then dropped
// character by character until the encoded bytes leave room for the NUL.
std::optional<std::string> EncodeAnsiField(std::string_view text, std::size_t maxChars,
                                           std::size_t fieldSize,
                                           const CodePage& codePage = CodePage::Default());
// Empty when the text is not well-formed UTF-8.
std::optional<std::string> EncodeUtf8Field(std::string_view text, std::size_t maxChars,
                                           std::size_t fieldSize);

// Character-wise views of UTF-8 text (a malformed byte counts as one character).
std::size_t CharacterCount(std::string_view text);
std::string_view FirstCharacters(std::string_view text, std::size_t count);
bool IsValidUtf8(std::string_view text);

} // namespace nimbrax::protocol
