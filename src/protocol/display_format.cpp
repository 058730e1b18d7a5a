/*
 * Writes MAC and IPv4 addresses as text and reads them back, and writes bytes as hex. The readers
 * take the whole text or nothing, so a stray space or a missing part gives an empty result and not
 * a partly filled address.
 */
#include "protocol/display_format.h"

#include "protocol/parse_helpers.h"

#include <charconv>

namespace nimbrax::protocol {
namespace {

// Written by hand, not with snprintf: lists format thousands of these at a time.
std::string FormatMac(const MacAddress& mac, const char* digits) {
    // The string starts as 17 colons and the digits overwrite two of every three: byte 1 goes to
    // positions 3 and 4, leaving the colon at 5.
    std::string text(17, ':');
    for (std::size_t i = 0; i < mac.size(); ++i) {
        text[3 * i] = digits[mac[i] >> 4];
        text[3 * i + 1] = digits[mac[i] & 15];
    }
    return text;
}

} // namespace

std::string FormatMacUpper(const MacAddress& mac) {
    return FormatMac(mac, "0123456789ABCDEF");
}

std::string FormatMacLower(const MacAddress& mac) {
    return FormatMac(mac, "0123456789abcdef");
}

std::string FormatIpv4(const Ipv4Address& ip) {
    std::string text;
    text.reserve(15);
    for (std::size_t i = 0; i < ip.size(); ++i) {
        if (i > 0) {
            text += '.';
        }
        char digits[3];
        // Three characters hold the largest byte, 255. to_chars writes no NUL, so the pointer it
        // returns marks where the digits end.
        text.append(digits, std::to_chars(digits, digits + sizeof digits, ip[i]).ptr);
    }
    return text;
}

std::string FormatHex(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (Byte b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::optional<Ipv4Address> ParseIpv4(std::string_view text) {
    Ipv4Address ip{};
    std::size_t pos = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.') {
                return std::nullopt;
            }
            ++pos;
        }
        unsigned value = 0;
        std::size_t digits = 0;
        // Up to four digits are read so that a fourth one is seen and refused below: "1234" fails
        // on its digit count. The bound also keeps a long run of digits from overflowing value.
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4;
             ++pos, ++digits) {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
        }
        if (digits == 0 || digits > 3 || value > 255) {
            return std::nullopt;
        }
        ip[part] = static_cast<Byte>(value);
    }
    // Text left over after the fourth number is refused, as in "1.2.3.4.5".
    return pos == text.size() ? std::optional(ip) : std::nullopt;
}

std::optional<MacAddress> ParseMac(std::string_view text) {
    // The length check keeps the indexes below in range: the last one read is 3 * 5 + 1 = 16. No
    // colon is looked for after the sixth pair.
    if (text.size() != 17) {
        return std::nullopt;
    }
    MacAddress mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        const int high = HexDigitValue(text[3 * i]);
        const int low = HexDigitValue(text[3 * i + 1]);
        if (high < 0 || low < 0 || (i < 5 && text[3 * i + 2] != ':')) {
            return std::nullopt;
        }
        mac[i] = static_cast<Byte>(high * 16 + low);
    }
    return mac;
}

} // namespace nimbrax::protocol
