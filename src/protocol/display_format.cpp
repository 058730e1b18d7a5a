#include "protocol/display_format.h"

#include "protocol/parse_helpers.h"

#include <cstdio>

namespace nimbrax::protocol {
namespace {

std::string FormatMac(const MacAddress& mac, const char* format) {
    char text[18];
    std::snprintf(text, sizeof text, format, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

} // namespace

std::string FormatMacUpper(const MacAddress& mac) {
    return FormatMac(mac, "%02X:%02X:%02X:%02X:%02X:%02X");
}

std::string FormatMacLower(const MacAddress& mac) {
    return FormatMac(mac, "%02x:%02x:%02x:%02x:%02x:%02x");
}

std::string FormatIpv4(const Ipv4Address& ip) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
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
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4;
             ++pos, ++digits) {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
        }
        if (digits == 0 || digits > 3 || value > 255) {
            return std::nullopt;
        }
        ip[part] = static_cast<Byte>(value);
    }
    return pos == text.size() ? std::optional(ip) : std::nullopt;
}

std::optional<MacAddress> ParseMac(std::string_view text) {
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
