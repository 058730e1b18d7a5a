/*
 * Replaces control characters, invisible format characters and stray bytes with visible escapes,
 * and measures text in terminal columns. Escaped goes through the bytes with a chain of tests,
 * each consuming a whole character or leaving it to the next; the plain-text functions are thin
 * wrappers around it. EscapeJsonControls shares the helpers but writes only escapes that JSON
 * knows. The UTF-8 helpers judge well-formedness first, because CodeOf decodes without checking.
 */
#include "report/terminal_text.h"

#include "protocol/text_conversion.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace nimbrax::report {
namespace {

// The length test comes first, so a C2 as the last byte is not read past.
bool IsC1Lead(std::string_view text, std::size_t pos) {
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    return pos + 1 < text.size() && static_cast<unsigned char>(text[pos]) == 0xC2 &&
           static_cast<unsigned char>(text[pos + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[pos + 1]) <= 0x9F;
}

// The length of the well-formed UTF-8 character at pos (lead byte 0x80 or above), or 0.
std::size_t Utf8Length(std::string_view text, std::size_t pos) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast and miss every
    // range below.
    const auto lead = static_cast<unsigned char>(text[pos]);
    // Past the end this gives 0, which lies below every continuation range, so a character cut
    // short fails without a check of its own.
    const auto at = [&](std::size_t i) {
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0U;
    };
    const auto continues = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return at(i) >= low && at(i) <= high;
    };
    // C0 and C1 could only start overlong forms, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continues(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms, no surrogates.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        // ED A0 80 would be the surrogate U+D800: its second byte A0 is above the limit 9F, so the
        // result is 0.
        return continues(1, low, high) && continues(2) ? 3 : 0;
    }
    // After F0 the second byte starts at 90 to bar overlong forms; after F4 it ends at 8F, which
    // caps the code at U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

// The code point of a well-formed UTF-8 character of the given length.
char32_t CodeOf(std::string_view character) {
    char32_t code = static_cast<unsigned char>(character[0]);
    if (character.size() > 1) {
        // Strips the length bits of the lead byte. For E2 80 AE the mask is 0xFF >> 4 = 0x0F,
        // leaving 2; the loop then gives 0x80 and 0x202E.
        code &= 0xFFU >> (character.size() + 1);
        for (std::size_t i = 1; i < character.size(); ++i) {
            code = (code << 6) | (static_cast<unsigned char>(character[i]) & 0x3FU);
        }
    }
    return code;
}

// Unicode 15's general categories Cf, Zl and Zp.
constexpr std::array<std::pair<char32_t, char32_t>, 21> kFormatAndSeparators = {{
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
}};

// The length of the format or separator character at pos, or 0.
std::size_t FormatCharacterAt(std::string_view text, std::size_t pos) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
        return 0;
    }
    const std::size_t length = Utf8Length(text, pos);
    return length > 0 && IsFormatOrSeparator(CodeOf(text.substr(pos, length))) ? length : 0;
}

std::string Escape(const char* format, unsigned code) {
    // Fits the longest escape, \U with eight digits: ten characters and the closing zero.
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, format, code);
    return buffer;
}

// The order of the tests matters: C1 controls and format characters are well-formed UTF-8 too, so
// they must be caught before the branch that copies such characters unchanged.
std::string Escaped(std::string_view text, bool doubleBackslashes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        // Doubling keeps a typed backslash and n apart from a real line feed, which becomes a
        // single \n.
        if (byte == '\\' && doubleBackslashes) {
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += Escape("\\x%02x", byte);
        } else if (byte < 0x80) {
            out += text[pos];
        } else if (IsC1Lead(text, pos)) {
            out += Escape("\\u%04x", static_cast<unsigned char>(text[++pos]));
        } else if (const std::size_t hidden = FormatCharacterAt(text, pos); hidden > 0) {
            const char32_t code = CodeOf(text.substr(pos, hidden));
            out += code <= 0xFFFF ? Escape("\\u%04x", code) : Escape("\\U%08x", code);
            // The loop's own increment takes the remaining byte.
            pos += hidden - 1;
        } else if (const std::size_t length = Utf8Length(text, pos); length > 0) {
            out += text.substr(pos, length);
            pos += length - 1;
        } else {
            // A byte of no UTF-8 character (interface names are any bytes): a terminal set to
            // another encoding could read it as a control.
            out += Escape("\\x%02x", byte);
        }
    }
    return out;
}

} // namespace

bool IsFormatOrSeparator(char32_t code) {
    return std::ranges::any_of(kFormatAndSeparators, [code](const auto& range) {
        return code >= range.first && code <= range.second;
    });
}

// Not to be applied twice: a second pass would double the backslashes of the first.
std::string EscapeControls(std::string_view text) {
    return Escaped(text, true);
}

std::string EscapeControlsOnly(std::string_view text) {
    return Escaped(text, false);
}

// Compares without doubling, or each text with a backslash would count as holding controls.
bool HoldsControls(std::string_view text) {
    return Escaped(text, false) != text;
}

// Takes finished JSON. Bytes below 0x20 pass unchanged, since the line breaks of the layout are
// among them, and so do the backslashes of escapes already written.
std::string EscapeJsonControls(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t pos = 0; pos < json.size(); ++pos) {
        if (static_cast<unsigned char>(json[pos]) == 0x7F) {
            out += "\\u007f";
        } else if (IsC1Lead(json, pos)) {
            out += Escape("\\u%04x", static_cast<unsigned char>(json[++pos]));
        } else if (const std::size_t length = FormatCharacterAt(json, pos); length > 0) {
            const char32_t code = CodeOf(json.substr(pos, length));
            if (code <= 0xFFFF) {
                out += Escape("\\u%04x", code);
            } else {
                // JSON writes a character beyond the first plane as its UTF-16 pair.
                const char32_t above = code - 0x10000;
                out += Escape("\\u%04x", 0xD800 + (above >> 10));
                out += Escape("\\u%04x", 0xDC00 + (above & 0x3FF));
            }
            pos += length - 1;
        } else {
            out += json[pos];
        }
    }
    return out;
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    // Advances by the size of the character found, so FirstCharacters must return at least one
    // byte here; CodeOf reads that byte too.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view ch = protocol::FirstCharacters(text.substr(pos), 1);
        const char32_t code = CodeOf(ch);
        // Hangul, CJK and full-width forms take two terminal columns.
        const bool wide =
            (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
            (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
            (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
            (code >= 0xFFE0 && code <= 0xFFE6);
        // Two ASCII letters and U+4E2D make 4 columns, though they take 5 bytes.
        width += wide ? 2 : 1;
        pos += ch.size();
    }
    return width;
}

} // namespace nimbrax::report
