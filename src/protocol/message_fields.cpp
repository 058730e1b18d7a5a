/*
 * Turns the rows that describe a family's fields into lists per message, and answers searches by
 * key over both. RowsOf picks the constant table of a family, BuildTables walks the rows once for
 * each message, and FieldsOf keeps the result in a static. The spans and pointers handed out lead
 * into that lasting storage, so callers may hold on to them. TextFieldName and TextFieldOf tie the
 * TextField values to the same keys.
 */
#include "protocol/message_fields.h"

#include "protocol/field_table.h"

#include <algorithm>
#include <array>
#include <vector>

namespace nimbrax::protocol {
namespace {

using K = FieldKind;

constexpr std::size_t kMessageCount = kEveryMessage.size();

// Each family's fields per message, built once from the rows.
struct MessageTables {
    // Indexed by FamilyIndex, then by the message's numeric value, so that value must stay below
    // kMessageCount.
    std::array<std::array<std::vector<MessageField>, kMessageCount>, kFamilyOrder.size()> fields;
};

MessageTables BuildTables() {
    MessageTables tables;
    for (DeviceFamily family : kFamilyOrder) {
        for (Message message : kEveryMessage) {
            auto& fields = tables.fields[FamilyIndex(family)][static_cast<std::size_t>(message)];
            for (const FieldRow& row : RowsOf(family)) {
                const Placement& place = row.at(message);
                // An echoed field carries the device's bytes, limited only where it is new.
                const bool typed = row.role != FieldRole::Echoed || message == Message::PassCommand;
                if (place.present()) {
                    fields.push_back({row.key, row.label, place.span, place.kind,
                                      typed ? row.maxChars : 0, row.secret, &row});
                }
            }
        }
    }
    return tables;
}

} // namespace

std::span<const FieldRow> RowsOf(DeviceFamily family) {
    switch (family) {
    case DeviceFamily::Server:
        return field_table::kServerRows;
    case DeviceFamily::UB:
        return field_table::kUbRows;
    case DeviceFamily::UB3:
        return field_table::kUb3Rows;
    case DeviceFamily::UBQuin:
        break;
    }
    // Serves UBQuin, and also a value that is no enumerator, so that the function returns a span
    // on every path.
    return field_table::kQuinRows;
}

const FieldRow* FindRow(DeviceFamily family, std::string_view key) {
    const auto rows = RowsOf(family);
    const auto found = std::ranges::find(rows, key, &FieldRow::key);
    return found == rows.end() ? nullptr : &*found;
}

std::span<const MessageField> FieldsOf(DeviceFamily family, Message message) {
    // The first call builds the tables, and concurrent first calls wait for it; nothing changes
    // the vectors afterwards, so spans already returned stay valid.
    static const MessageTables tables = BuildTables();
    return tables.fields[FamilyIndex(family)][static_cast<std::size_t>(message)];
}

const MessageField* FindField(DeviceFamily family, Message message, std::string_view key) {
    const auto fields = FieldsOf(family, message);
    const auto found = std::ranges::find(fields, key, &MessageField::key);
    return found == fields.end() ? nullptr : &*found;
}

std::span<const std::string_view> EveryKey() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> merged;
        for (DeviceFamily family : kFamilyOrder) {
            // A key new to the list goes right after the key before it in this family.
            auto after = merged.begin();
            for (const FieldRow& row : RowsOf(family)) {
                const auto found = std::ranges::find(merged, row.key);
                // With a, b, c merged and a family listing a, x, c, the new x lands right after a:
                // a, x, b, c. The position is taken anew from insert, because inserting
                // invalidates the old iterator.
                after = found != merged.end() ? found + 1 : merged.insert(after, row.key) + 1;
            }
        }
        return merged;
    }();
    return keys;
}

const FieldRow* AnyRow(std::string_view key, bool (*wanted)(const FieldRow&)) {
    for (DeviceFamily family : kFamilyOrder) {
        const FieldRow* row = FindRow(family, key);
        // A family that has the key but fails the test is passed over, and the search goes on with
        // the next.
        if (row && wanted(*row)) {
            return row;
        }
    }
    return nullptr;
}

bool IsTextKind(FieldKind kind) {
    // MacDigits counts as text, so SortOf treats such a field as text and not as an address.
    return kind == K::AnsiText || kind == K::Utf8Text || kind == K::MacDigits;
}

namespace {

struct TextFieldKey {
    TextField field;
    std::string_view key;
};

constexpr std::array<TextFieldKey, 7> kTextFieldKeys{{
    {TextField::Name, "name"},
    {TextField::RelayAddress, "relayAddress"},
    {TextField::Password, "password"},
    {TextField::ApSsid, "apSsid"},
    {TextField::ApPassword, "apPassword"},
    {TextField::StaSsid, "staSsid"},
    {TextField::StaPassword, "staPassword"},
}};

} // namespace

std::string_view TextFieldName(TextField field) {
    const auto found = std::ranges::find(kTextFieldKeys, field, &TextFieldKey::field);
    // The label is UBQuin's, whatever family the device belongs to.
    const FieldRow* row =
        found == kTextFieldKeys.end() ? nullptr : FindRow(DeviceFamily::UBQuin, found->key);
    return row ? row->label : "text";
}

std::optional<TextField> TextFieldOf(std::string_view key) {
    const auto found = std::ranges::find(kTextFieldKeys, key, &TextFieldKey::key);
    return found == kTextFieldKeys.end() ? std::nullopt : std::optional(found->field);
}

} // namespace nimbrax::protocol
