/*
 * Makes control characters in UTF-8 text visible as escapes, scanning byte by byte; both entry
 * points share the C1 test and the formatter. EscapeControls also doubles backslashes, while
 * EscapeJsonControls changes only DEL and C1, so escapes already in the JSON stay as they are.
 */
#include "protocol/terminal_text.h"

#include <cstdio>

namespace nimbrax::protocol {
namespace {

bool IsC1Lead(std::string_view text, std::size_t pos) {
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    return pos + 1 < text.size() && static_cast<unsigned char>(text[pos]) == 0xC2 &&
           static_cast<unsigned char>(text[pos + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[pos + 1]) <= 0x9F;
}

std::string Escape(const char* format, unsigned code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, code);
    return buffer;
}

} // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += Escape("\\x%02x", byte);
        } else if (IsC1Lead(text, pos)) {
            out += Escape("\\u%04x", static_cast<unsigned char>(text[++pos]));
        } else {
            out += text[pos];
        }
    }
    return out;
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

} // namespace nimbrax::protocol
