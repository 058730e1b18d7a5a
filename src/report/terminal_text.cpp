#include "report/terminal_text.h"

#include "protocol/text_conversion.h"

#include <cstdio>

namespace nimbrax::report {
namespace {

bool IsC1Lead(std::string_view text, std::size_t pos) {
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    return pos + 1 < text.size() && static_cast<unsigned char>(text[pos]) == 0xC2 &&
           static_cast<unsigned char>(text[pos + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[pos + 1]) <= 0x9F;
}

// The length of the well-formed UTF-8 character at pos (lead byte 0x80 or above), or 0.
std::size_t Utf8Length(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const auto at = [&](std::size_t i) {
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0U;
    };
    const auto continues = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return at(i) >= low && at(i) <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continues(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms, no surrogates.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continues(1, low, high) && continues(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

std::string Escape(const char* format, unsigned code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, code);
    return buffer;
}

std::string Escaped(std::string_view text, bool doubleBackslashes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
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

std::string EscapeControls(std::string_view text) {
    return Escaped(text, true);
}

std::string EscapeControlsOnly(std::string_view text) {
    return Escaped(text, false);
}

bool HoldsControls(std::string_view text) {
    return Escaped(text, false) != text;
}

std::string EscapeJsonControls(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t pos = 0; pos < json.size(); ++pos) {
        if (static_cast<unsigned char>(json[pos]) == 0x7F) {
            out += "\\u007f";
        } else if (IsC1Lead(json, pos)) {
            out += Escape("\\u%04x", static_cast<unsigned char>(json[++pos]));
        } else {
            out += json[pos];
        }
    }
    return out;
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view ch = protocol::FirstCharacters(text.substr(pos), 1);
        char32_t code = static_cast<unsigned char>(ch[0]);
        if (ch.size() > 1) {
            code &= 0xFFU >> (ch.size() + 1);
            for (std::size_t i = 1; i < ch.size(); ++i) {
                code = (code << 6) | (static_cast<unsigned char>(ch[i]) & 0x3FU);
            }
        }
        // Hangul, CJK and full-width forms take two terminal columns.
        const bool wide =
            (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
            (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
            (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
            (code >= 0xFFE0 && code <= 0xFFE6);
        width += wide ? 2 : 1;
        pos += ch.size();
    }
    return width;
}

} // namespace nimbrax::report
