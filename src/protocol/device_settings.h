#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"
#include "protocol/field_row.h"
#include "protocol/field_text.h"
#include "protocol/text_conversion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A device's settings as one keyed record: the values of a family's fields by the keys of the
// field table. What a find reply reports, what a user or a file asks, and what a command
// carries are all such records; a message is read into one and built from one through the
// table.
namespace nimbrax::protocol {

// A flag, number or port as a number; a MAC ("00:1A:2B:3C:4D:5E") or IPv4 address (dotted) as
// text; a text field as typed display text or as the device's own bytes.
using SettingValue = std::variant<std::int64_t, std::string, FieldText>;

class DeviceSettings {
public:
    using Entry = std::pair<const FieldRow*, SettingValue>;

    explicit DeviceSettings(DeviceFamily family)
        : m_family(family) {}

    DeviceFamily family() const { return m_family; }

    // Keeps the value under the key. False, and nothing kept, when the family has no such field
    // or the value is not of the field's sort (a number for flags, numbers and ports; a MAC or
    // dotted address that reads as one; a FieldText for a text). Limits are CheckValue's.
    bool put(std::string_view key, SettingValue value);
    void erase(std::string_view key);
    const SettingValue* find(std::string_view key) const;

    // The values in the family's row order.
    const std::vector<Entry>& values() const { return m_values; }
    bool empty() const { return m_values.empty(); }

    // These settings with every value of `changes` put over them (same family).
    DeviceSettings mergedWith(const DeviceSettings& changes) const;

    bool operator==(const DeviceSettings&) const = default;

private:
    DeviceFamily m_family;
    std::vector<Entry> m_values;
};

// The value a field of the message holds: texts as the device's bytes up to their NUL (so that
// writing them back changes nothing), the server family's DHCP letter as 1 or 0. A datagram
// shorter than the message reads as if zeros followed.
DeviceSettings ReadMessage(DeviceFamily family, Message message, ByteView datagram);
// The settings a find reply reports.
DeviceSettings ReadSettings(DeviceFamily family, ByteView reply);

struct Encoded {
    std::optional<std::vector<Byte>> bytes;
    const FieldRow* refused = nullptr; // without bytes: the text the code page cannot hold

    explicit operator bool() const { return bytes.has_value(); }
};

// The message with each field written from the settings, its fixed bytes, and zeros elsewhere.
// A field without a value is worked out when its row says how (the relay flag and address, a
// new MAC or MAC text from the MAC), is "nothing chosen" for a choice from a list, else zeros.
// Flags are written 1 or 0, the server family's DHCP choice as its letter, a choice outside
// its list as nothing chosen; a typed text is cut to its limit at a character boundary, a
// reported one sent byte for byte. No bytes for a message the family does not speak.
Encoded EncodeMessage(const DeviceSettings& settings, Message message,
                      const CodePage& codePage = CodePage::Default());

// Writes one value into its place in a datagram as EncodeMessage does; false when it cannot.
bool WriteSetting(std::span<Byte> datagram, const FieldRow& row, const Placement& place,
                  const SettingValue& value, const CodePage& codePage = CodePage::Default());

// A field whose value differs between two settings records.
struct FieldChange {
    const FieldRow* row;
    std::optional<SettingValue> before; // empty: no value
    std::optional<SettingValue> after;
};

// The fields that differ, in row order: texts by the bytes they would be sent as, everything
// else by value (a typed text longer than its limit differs from every value). Secret fields are
// included (their row says so); never show their values.
std::vector<FieldChange> Difference(const DeviceSettings& before, const DeviceSettings& after,
                                    const CodePage& codePage = CodePage::Default());

} // namespace nimbrax::protocol
