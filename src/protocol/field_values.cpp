/*
 * Turns the bytes of one field into a readable value and back, choosing the conversion by the
 * field's kind. Reading and writing use the same variant, a number or a string, so a value that
 * was read can be handed to the writer for another message, where its kind decides the byte order
 * or encoding. Spans are taken as given and must lie inside the message.
 */
#include "protocol/field_values.h"

#include "protocol/display_format.h"
#include "protocol/parse_helpers.h"

#include <algorithm>

namespace nimbrax::protocol {
namespace {

using K = FieldKind;

// The result points into the message and must not outlive it.
std::string_view UpToNul(ByteView field) {
    const std::string_view whole(reinterpret_cast<const char*>(field.data()), field.size());
    return whole.substr(0, whole.find('\0'));
}

// Gives nothing instead of a shortened or altered text; the length is left to WriteField.
std::optional<std::string> EncodedWhole(const std::string& text, K kind, const CodePage& codePage) {
    if (kind == K::Utf8Text) {
        return IsValidUtf8(text) ? std::optional(TextToUtf8(text)) : std::nullopt;
    }
    if (kind == K::MacDigits) {
        const bool digits = std::ranges::all_of(text, [](char c) { return HexDigitValue(c) >= 0; });
        return digits ? std::optional(text) : std::nullopt;
    }
    const auto encoded = TextToAnsi(text, codePage);
    // A code page may map some characters onto others; only what reads back the same is sent.
    if (!encoded ||
        AnsiToText(ByteView(reinterpret_cast<const Byte*>(encoded->data()), encoded->size()),
                   codePage) != text) {
        return std::nullopt;
    }
    return encoded;
}

} // namespace

// The switch names every kind and has no default, so a compiler can warn when a new kind is not
// handled.
FieldValue ReadField(ByteView message, const MessageField& field, const CodePage& codePage) {
    const ByteView bytes = FieldBytes(message, field.span);
    switch (field.kind) {
    case K::Mac:
        return FormatMacUpper(ReadArray<6>(message, field.span));
    case K::Ipv4:
        return FormatIpv4(ReadArray<4>(message, field.span));
    case K::Flag:
    case K::Number:
        // The byte comes back unchanged, so a flag byte of 2 reads as 2 even though IsOn counts it
        // as off.
        return std::int64_t{bytes[0]};
    case K::SignedFlag:
        // Byte 0xFF reads as -1 here, not 255.
        return std::int64_t{static_cast<std::int8_t>(bytes[0])};
    case K::DhcpLetter:
        return std::string(1, static_cast<char>(bytes[0]));
    case K::PortBigEndian:
        // The bytes are widened to int before the shift, so nothing is lost: 0x1F, 0x90 gives
        // 8080.
        return std::int64_t{bytes[0] << 8 | bytes[1]};
    case K::PortLittleEndian:
        return std::int64_t{bytes[1] << 8 | bytes[0]};
    case K::AnsiText:
        return AnsiToText(bytes, codePage);
    case K::Utf8Text:
        return Utf8ToText(bytes);
    case K::MacDigits:
        return std::string(UpToNul(bytes));
    }
    return std::int64_t{0};
}

// Gives 0 for kinds that read as a string, which looks the same as a field holding 0.
std::int64_t ReadNumber(ByteView message, const Placement& place) {
    const FieldValue value = ReadField(message, {{}, {}, place.span, place.kind});
    const auto* number = std::get_if<std::int64_t>(&value);
    return number ? *number : 0;
}

bool WriteField(std::span<Byte> message, const MessageField& field, const FieldValue& value,
                const CodePage& codePage) {
    const auto* number = std::get_if<std::int64_t>(&value);
    const auto* text = std::get_if<std::string>(&value);
    // The encoded value is gathered here first, and the message is touched only after the switch,
    // so each early return leaves it as it was.
    std::vector<Byte> bytes;
    switch (field.kind) {
    case K::Mac: {
        const auto mac = text ? ParseMac(*text) : std::nullopt;
        if (!mac) {
            return false;
        }
        bytes.assign(mac->begin(), mac->end());
        break;
    }
    case K::Ipv4: {
        const auto ip = text ? ParseIpv4(*text) : std::nullopt;
        if (!ip) {
            return false;
        }
        bytes.assign(ip->begin(), ip->end());
        break;
    }
    case K::Flag:
    case K::Number:
    case K::SignedFlag: {
        const std::int64_t low = field.kind == K::SignedFlag ? -128 : 0;
        const std::int64_t high = field.kind == K::SignedFlag ? 127 : 255;
        if (!number || *number < low || *number > high) {
            return false;
        }
        // A signed flag of -1 is stored as 0xFF, which ReadField turns back into -1.
        bytes.push_back(static_cast<Byte>(*number));
        break;
    }
    case K::DhcpLetter:
        if (!text || (*text != "D" && *text != "S")) {
            return false;
        }
        bytes.push_back(static_cast<Byte>(text->front()));
        break;
    case K::PortBigEndian:
    case K::PortLittleEndian: {
        if (!number || *number < 0 || *number > 0xFFFF) {
            return false;
        }
        const auto high = static_cast<Byte>(*number >> 8);
        const auto low = static_cast<Byte>(*number & 0xFF);
        bytes = field.kind == K::PortBigEndian ? std::vector<Byte>{high, low}
                                               : std::vector<Byte>{low, high};
        break;
    }
    case K::AnsiText:
    case K::Utf8Text:
    case K::MacDigits: {
        const auto encoded = text ? EncodedWhole(*text, field.kind, codePage) : std::nullopt;
        // The extra byte is for the NUL, so a 16-byte field takes 15 bytes of text. A reported
        // field filled to its last byte can therefore be read but not written back through here.
        if (!encoded || encoded->size() + 1 > field.span.size) {
            return false;
        }
        bytes.assign(encoded->begin(), encoded->end());
        break;
    }
    }
    const auto begin = message.begin() + static_cast<std::ptrdiff_t>(field.span.offset);
    // Clearing comes before copying: it removes the tail of a longer old text and supplies the
    // NUL. The copy runs for the length of the value, not of the span, so a MAC needs a span of
    // six bytes and an address one of four.
    std::fill_n(begin, field.span.size, Byte{0});
    std::ranges::copy(bytes, begin);
    return true;
}

// Only exactly 1 is on, so a signed flag holding 0xFF is off.
bool IsOn(ByteView message, const MessageField& field) {
    const Byte value = message[field.span.offset];
    return field.kind == K::DhcpLetter ? value == 'D' : value == 1;
}

// Ports compare equal across byte orders, as both are read into numbers first. A dhcp letter never
// equals a dhcp flag, because one reads as a string and the other as a number; IsOn brings both to
// a bool.
bool SameValue(ByteView a, const MessageField& fieldA, ByteView b, const MessageField& fieldB) {
    if (IsTextKind(fieldA.kind) && IsTextKind(fieldB.kind)) {
        return UpToNul(FieldBytes(a, fieldA.span)) == UpToNul(FieldBytes(b, fieldB.span));
    }
    return ReadField(a, fieldA) == ReadField(b, fieldB);
}

} // namespace nimbrax::protocol
