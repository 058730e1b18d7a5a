#pragma once

#include "protocol/build_result.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"
#include "protocol/field_row.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// The field table (field_table.h) as each message sees it: the fields of one message in
// listing order, each with its place and kind there. The codecs, the simulator's records, the
// command line's checks and report, and the fuzz targets go through these.
namespace nimbrax::protocol {

struct MessageField {
    std::string_view key;   // the field's name in records files, JSON and code
    std::string_view label; // the field's name in messages to people
    FieldSpan span;
    FieldKind kind;
    std::size_t maxChars = 0;      // texts the tool sends: characters sent at most (0: no limit)
    bool secret = false;           // a password: never shown, only whether it is set
    const FieldRow* row = nullptr; // everything else the table says of the field
};

// A family's fields of one message, in listing order; empty for a message without fields.
std::span<const MessageField> FieldsOf(DeviceFamily family, Message message);
// The field with the key, or nullptr.
const MessageField* FindField(DeviceFamily family, Message message, std::string_view key);

// Every field of a family, whatever message holds it, in listing order.
std::span<const FieldRow> RowsOf(DeviceFamily family);
const FieldRow* FindRow(DeviceFamily family, std::string_view key);

// Every family's keys in one list, each once, in the order of the families' rows: what the
// command line's setting options and the device list's columns follow.
std::span<const std::string_view> EveryKey();
// The first family's row of the key that satisfies `wanted`, or nullptr.
const FieldRow* AnyRow(std::string_view key, bool (*wanted)(const FieldRow&));

bool IsTextKind(FieldKind kind);

// The text field a builder could not encode, as messages name it.
std::string_view TextFieldName(TextField field);
// The text field of a key, for the builders that name refusals by TextField.
std::optional<TextField> TextFieldOf(std::string_view key);

} // namespace nimbrax::protocol
