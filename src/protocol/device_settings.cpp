/*
 * Converts between datagrams and keyed settings records, with the family's field rows saying where
 * each value lies and how it is written. ReadMessage fills a record through put, which admits only
 * values of the field's sort and brings addresses to one form. EncodeMessage goes the other way:
 * Framing supplies the fixed bytes, ValueFor picks or works out each value and WriteSetting places
 * it. Difference compares texts as the bytes they would be sent as, through the same text encoding
 * that WriteSetting uses.
 */
#include "protocol/device_settings.h"

#include "protocol/display_format.h"
#include "protocol/field_values.h"
#include "protocol/message_fields.h"
#include "protocol/message_layout.h"
#include "protocol/parse_helpers.h"
#include "protocol/setting_values.h"

#include <algorithm>

namespace nimbrax::protocol {
namespace {

using K = FieldKind;

MessageField FieldAt(const FieldRow& row, const Placement& place) {
    return {row.key, row.label, place.span, place.kind, row.maxChars, row.secret, &row};
}

// Numbers and texts are judged by the variant's type alone. An address must also parse, and put
// relies on that when it parses the text again.
bool FitsSort(const FieldRow& row, const SettingValue& value) {
    switch (SortOf(row)) {
    case ValueSort::Number:
        return std::holds_alternative<std::int64_t>(value);
    case ValueSort::Text:
        return std::holds_alternative<FieldText>(value);
    case ValueSort::Address:
        break;
    }
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) {
        return false;
    }
    return FirstPlacement(row).kind == K::Mac ? ParseMac(*text).has_value()
                                              : ParseIpv4(*text).has_value();
}

// The relay address as the device would read it, for the flag and numbers worked out from it.
std::string RelayText(const DeviceSettings& settings, const CodePage& codePage) {
    const SettingValue* relay = settings.find("relayAddress");
    const auto* text = relay ? std::get_if<FieldText>(relay) : nullptr;
    return text ? DisplayText(*text, codePage) : std::string();
}

// Works a value out from the MAC or the relay address. The MAC cases yield nothing when the record
// has no MAC; the relay cases yield a value even without a relay address, worked out from an empty
// text.
std::optional<SettingValue> DerivedValue(const DeviceSettings& settings, const FieldRow& row,
                                         const CodePage& codePage) {
    const SettingValue* mac = settings.find("mac");
    const auto* macText = mac ? std::get_if<std::string>(mac) : nullptr;
    switch (row.derivation) {
    case Derivation::None:
        break;
    case Derivation::SameAsMac:
        if (macText) {
            return *macText;
        }
        break;
    case Derivation::MacDigitsOfMac:
        if (macText) {
            // "00:1A:2B:3C:4D:5E" becomes the typed text "001A2B3C4D5E".
            std::string digits = *macText;
            std::erase(digits, ':');
            return FieldText(digits);
        }
        break;
    case Derivation::RelayIsName:
        return std::int64_t{RelayTargetOf(RelayText(settings, codePage)).isName ? 1 : 0};
    case Derivation::RelayIp:
        return FormatIpv4(RelayTargetOf(RelayText(settings, codePage)).ip);
    }
    return std::nullopt;
}

// What the field carries: worked out always for the relay's flag and numbers, else what was
// given, else what its row works out from other fields.
std::optional<SettingValue> ValueFor(const DeviceSettings& settings, const FieldRow& row,
                                     const CodePage& codePage) {
    // A flag or address put under these rows' keys is passed over, so what is sent cannot disagree
    // with the relay address text beside it.
    const bool always =
        row.derivation == Derivation::RelayIsName || row.derivation == Derivation::RelayIp;
    if (!always) {
        if (const SettingValue* given = settings.find(row.key)) {
            return *given;
        }
    }
    return DerivedValue(settings, row, codePage);
}

// A typed text's bytes for its place: cut to its limit, then to what its field holds.
std::optional<std::string> TypedTextBytes(const FieldRow& row, const Placement& place,
                                          const std::string& text, const CodePage& codePage) {
    // A row without a limit of its own leaves one byte of the place for the NUL: 15 in a place of
    // 16 bytes.
    const std::size_t limit = row.maxChars > 0 ? row.maxChars : place.span.size - 1;
    switch (place.kind) {
    case K::Utf8Text:
        return EncodeUtf8Field(TextToUtf8(text), limit, place.span.size);
    case K::MacDigits:
        // Digits are one byte each; the field keeps room for its NUL.
        return text.substr(0, std::min(limit, place.span.size - 1));
    default:
        break;
    }
    return EncodeAnsiField(text, limit, place.span.size, codePage);
}

// Brings a stored value to the form WriteField takes. MAC and IPv4 texts pass through unchanged; a
// FieldText gives nothing here, since WriteSetting encodes texts itself.
std::optional<FieldValue> WireValue(const FieldRow& row, const Placement& place,
                                    const SettingValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return FieldValue(*text);
    }
    const auto* number = std::get_if<std::int64_t>(&value);
    if (number == nullptr) {
        return std::nullopt;
    }
    switch (place.kind) {
    case K::Flag:
    case K::SignedFlag:
        // Only 1 counts as on, so a stored 2 is written as 0.
        return FieldValue(std::int64_t{*number == 1 ? 1 : 0});
    case K::DhcpLetter:
        return FieldValue(std::string(*number == 1 ? "D" : "S"));
    case K::Number:
        // Where the row has a "nothing chosen" value, a number outside its list is replaced by it.
        // With a negative none there is no such value and the number goes out as stored.
        if (row.none >= 0 && !TakesNumber(row, *number)) {
            return FieldValue(row.none);
        }
        break;
    default:
        break;
    }
    return FieldValue(*number);
}

// Texts compare by the bytes they would be sent as; nothing typed that cannot be sent as it is
// equals anything.
std::optional<std::string> SentBytes(const FieldRow& row, const FieldText& text,
                                     const CodePage& codePage) {
    // The place in the set command decides how much of a text is sent; a field that is not in that
    // command is measured by its first place instead.
    const Placement& place = row.set.present() ? row.set : FirstPlacement(row);
    if (text.isReported()) {
        // Reported bytes are taken as they are, without the code page, and cut only to the size of
        // the place.
        return text.value().substr(0, place.span.size);
    }
    // Cut to its limit it could equal what the device holds, but it is not what was asked.
    if (row.maxChars > 0 && CharacterCount(text.value()) > row.maxChars) {
        return std::nullopt;
    }
    return TypedTextBytes(row, place, text.value(), codePage);
}

bool SameValue(const FieldRow& row, const SettingValue& a, const SettingValue& b,
               const CodePage& codePage) {
    const auto* textA = std::get_if<FieldText>(&a);
    const auto* textB = std::get_if<FieldText>(&b);
    if (textA && textB) {
        const auto bytesA = SentBytes(row, *textA, codePage);
        // Without the test of bytesA, two texts that cannot be sent would compare equal, as two
        // empty optionals do.
        return bytesA && bytesA == SentBytes(row, *textB, codePage);
    }
    // Values of different variant types are unequal here, so a FieldText never equals a number.
    return a == b;
}

} // namespace

bool DeviceSettings::put(std::string_view key, SettingValue value) {
    const FieldRow* row = FindRow(m_family, key);
    if (row == nullptr || !FitsSort(*row, value)) {
        return false;
    }
    // Canonical forms, so that equal settings compare equal.
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (FirstPlacement(*row).kind == K::Mac) {
            value = FormatMacUpper(*ParseMac(*text));
        } else {
            value = FormatIpv4(*ParseIpv4(*text));
        }
    }
    // Entries are sorted by the address of their row, which is the row order because a family's
    // rows lie in one array. The default operator== depends on this: records given the same values
    // in another order still compare equal. A key put twice keeps the later value.
    const auto at = std::ranges::lower_bound(m_values, row, std::less{}, &Entry::first);
    if (at != m_values.end() && at->first == row) {
        at->second = std::move(value);
    } else {
        m_values.insert(at, {row, std::move(value)});
    }
    return true;
}

void DeviceSettings::erase(std::string_view key) {
    std::erase_if(m_values, [key](const Entry& entry) { return entry.first->key == key; });
}

// The pointer leads into m_values, so a later put or erase on this record can leave it dangling.
// Null means the record has no value under the key.
const SettingValue* DeviceSettings::find(std::string_view key) const {
    const auto found = std::ranges::find_if(
        m_values, [key](const Entry& entry) { return entry.first->key == key; });
    return found == m_values.end() ? nullptr : &found->second;
}

// Values can be added or replaced this way but not removed: a key missing from `changes` keeps its
// value here. A value that this family's put refuses is dropped without notice.
DeviceSettings DeviceSettings::mergedWith(const DeviceSettings& changes) const {
    DeviceSettings merged = *this;
    for (const auto& [row, value] : changes.values()) {
        merged.put(row->key, value);
    }
    return merged;
}

DeviceSettings ReadMessage(DeviceFamily family, Message message, ByteView datagram) {
    // The framing supplies a buffer of the message's full length, so each place can be read
    // however short the datagram is. Bytes of the datagram beyond that length are ignored.
    std::vector<Byte> bytes = Framing(family, message);
    std::copy_n(datagram.begin(), std::min(datagram.size(), bytes.size()), bytes.begin());
    DeviceSettings settings(family);
    for (const FieldRow& row : RowsOf(family)) {
        const Placement& place = row.at(message);
        if (!place.present()) {
            continue;
        }
        if (IsTextKind(place.kind)) {
            settings.put(row.key, FieldText::Reported(FieldBytes(bytes, place.span)));
        } else if (place.kind == K::DhcpLetter) {
            // The letter is stored as 1 or 0, because put takes only a number for this field;
            // WireValue turns it back into "D" or "S".
            settings.put(row.key, std::int64_t{IsOn(bytes, FieldAt(row, place)) ? 1 : 0});
        } else {
            const FieldValue value = ReadField(bytes, FieldAt(row, place));
            std::visit([&](const auto& v) { settings.put(row.key, v); }, value);
        }
    }
    return settings;
}

DeviceSettings ReadSettings(DeviceFamily family, ByteView reply) {
    return ReadMessage(family, Message::FindReply, reply);
}

// Texts are encoded here, while flags, numbers and addresses go through WireValue and WriteField.
// A value of the wrong type for the place gives false, and in the text branch the datagram is
// still untouched at that point.
bool WriteSetting(std::span<Byte> datagram, const FieldRow& row, const Placement& place,
                  const SettingValue& value, const CodePage& codePage) {
    if (!IsTextKind(place.kind)) {
        const auto wire = WireValue(row, place, value);
        return wire && WriteField(datagram, FieldAt(row, place), *wire, codePage);
    }
    const auto* text = std::get_if<FieldText>(&value);
    if (text == nullptr) {
        return false;
    }
    const auto bytes = text->isReported() ? std::optional(text->value().substr(0, place.span.size))
                                          : TypedTextBytes(row, place, text->value(), codePage);
    if (!bytes) {
        return false;
    }
    // Clearing the whole place first removes the tail of a longer earlier text: "abc" written over
    // "abcdef" must not leave "def" behind.
    std::fill_n(datagram.begin() + static_cast<std::ptrdiff_t>(place.span.offset), place.span.size,
                Byte{0});
    WriteBytes(datagram, place.span, *bytes);
    return true;
}

Encoded EncodeMessage(const DeviceSettings& settings, Message message, const CodePage& codePage) {
    std::vector<Byte> bytes = Framing(settings.family(), message);
    // A message the family does not speak gives neither bytes nor a refused row, which tells it
    // apart from a value that could not be written.
    if (bytes.empty()) {
        return {};
    }
    for (const FieldRow& row : RowsOf(settings.family())) {
        const Placement& place = row.at(message);
        if (!place.present()) {
            continue;
        }
        const auto value = ValueFor(settings, row, codePage);
        if (!value) {
            // "Nothing chosen" is written as a single byte at the start of the place. Other fields
            // without a value keep what the framing holds there.
            if (row.none >= 0) {
                bytes[place.span.offset] = static_cast<Byte>(row.none);
            }
            continue;
        }
        // The first value that cannot be written ends the work: the half-built message is
        // discarded and only that row is named.
        if (!WriteSetting(bytes, row, place, *value, codePage)) {
            return {std::nullopt, &row};
        }
    }
    return {std::move(bytes)};
}

std::vector<FieldChange> Difference(const DeviceSettings& before, const DeviceSettings& after,
                                    const CodePage& codePage) {
    std::vector<FieldChange> changes;
    for (const FieldRow& row : RowsOf(after.family())) {
        const SettingValue* a = before.find(row.key);
        const SettingValue* b = after.find(row.key);
        // A field missing from both records is no change, but one present on a single side is, and
        // its other side stays empty in the FieldChange. SameValue runs only when both pointers
        // are set.
        if ((a == nullptr && b == nullptr) || (a && b && SameValue(row, *a, *b, codePage))) {
            continue;
        }
        changes.push_back(
            {&row, a ? std::optional(*a) : std::nullopt, b ? std::optional(*b) : std::nullopt});
    }
    return changes;
}

} // namespace nimbrax::protocol
