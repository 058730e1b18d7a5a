/*
 * Reads numbers, MAC texts and relay addresses out of form text leniently: malformed input mostly
 * yields a number, often 0, and not an error. AtoiBits does the decimal reading for both
 * DottedOctet and ParsePort, which differ in how many low bits they keep. The MAC readers work on
 * characters and not bytes, so a multi-byte character counts once towards the 17. RelayTargetOf
 * decides between name and address by HasLetter alone.
 */
#include "protocol/parse_helpers.h"

#include "protocol/text_conversion.h"

#include <algorithm>
#include <vector>

namespace nimbrax::protocol {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsCSpace(char c) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// atoi's reading with unsigned wrap-around, so "-1" and overflowing texts keep their low bits.
std::uint32_t AtoiBits(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::uint32_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // Unsigned arithmetic wraps modulo 2^32, where a signed overflow would be undefined.
        value = value * 10U + static_cast<std::uint32_t>(text[pos] - '0');
    }
    return negative ? 0U - value : value;
}

// Gives one part more than there are dots and keeps empty parts: "1...2" becomes "1", "", "" and
// "2". The parts are views into the text and must not outlive it.
std::vector<std::string_view> SplitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t dot = text.find('.'); dot != std::string_view::npos;
         dot = text.find('.', start)) {
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> chars;
    while (!text.empty()) {
        const std::string_view ch = FirstCharacters(text, 1);
        chars.push_back(ch);
        text.remove_prefix(ch.size());
    }
    return chars;
}

} // namespace

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool HasLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsAsciiLetter);
}

Byte DottedOctet(std::string_view text, int index) {
    if (CharacterCount(text) < 5 || index < 0 || index > 3) {
        return 0;
    }
    const auto parts = SplitDots(text);
    if (parts.size() != 4) {
        return 0;
    }
    // An empty part reads as 0, and "300" becomes 300 - 256 = 44.
    return static_cast<Byte>(AtoiBits(parts[static_cast<std::size_t>(index)]) & 0xFFU);
}

std::uint16_t ParsePort(std::string_view text) {
    // "70000" becomes 70000 - 65536 = 4464.
    return static_cast<std::uint16_t>(AtoiBits(text) & 0xFFFFU);
}

Byte MacTextByte(std::string_view text, int index) {
    const auto chars = Characters(text);
    if (chars.size() != 17 || index < 0 || index > 5) {
        return 0;
    }
    unsigned value = 0;
    for (const std::string_view ch : {chars[3 * index], chars[3 * index + 1]}) {
        const int digit = ch.size() == 1 ? HexDigitValue(ch[0]) : -1;
        if (digit >= 0) {
            // For index 1 of "00:1A:2B:3C:4D:5E" the characters 3 and 4 give 1 * 16 + 10 = 26. A
            // skipped character does not shift the value, so "G5" gives 5.
            value = value * 16U + static_cast<unsigned>(digit);
        }
    }
    return static_cast<Byte>(value & 0xFFU);
}

std::optional<std::string> MacTextToDigits(std::string_view text) {
    const auto chars = Characters(text);
    if (chars.size() != 17) {
        return std::nullopt;
    }
    std::string digits;
    int colons = 0;
    for (const std::string_view ch : chars) {
        if (ch == ":") {
            ++colons;
        } else if (digits.size() == 12 || ch.size() != 1) {
            // A character that is not one byte could only be sent as something else.
            return std::nullopt;
        } else {
            digits += ch;
        }
    }
    // Only the number of colons counts, not where they stand; the other characters are passed on
    // without a check that they are hex digits.
    if (colons != 5) {
        return std::nullopt;
    }
    return digits;
}

RelayTarget RelayTargetOf(std::string_view relayAddress) {
    RelayTarget target;
    target.isName = HasLetter(relayAddress);
    // For a name the four numbers stay 0.
    if (!target.isName) {
        for (int i = 0; i < 4; ++i) {
            target.ip[static_cast<std::size_t>(i)] = DottedOctet(relayAddress, i);
        }
    }
    return target;
}

} // namespace nimbrax::protocol
