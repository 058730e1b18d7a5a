#include "devsim/device_records.h"

#include "devsim/device_defaults.h"
#include "devsim/reply_fields.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace nimbrax::devsim {
namespace {

using nlohmann::json;
using protocol::Byte;

struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<Byte> HexBytes(const std::string& text) {
    std::vector<Byte> bytes;
    int high = -1;
    for (char c : text) {
        if (c == ' ') {
            continue;
        }
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            throw RecordError("\"hex\": not hexadecimal digits");
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<Byte>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) {
        throw RecordError("\"hex\": odd number of digits");
    }
    return bytes;
}

// A text field given as {"hex": "..."}: the field's bytes as they are, for texts that do not
// decode (the rest of the field is zero).
void WriteTextBytes(std::vector<Byte>& reply, const protocol::MessageField& field,
                    const json& value) {
    const auto fail = [&](std::string_view what) {
        throw RecordError("\"" + std::string(field.key) + "\": " + std::string(what));
    };
    if (value.size() != 1 || !value.contains("hex") || !value["hex"].is_string()) {
        fail("an object here takes only \"hex\"");
    }
    const std::vector<Byte> bytes = HexBytes(value["hex"].get<std::string>());
    if (bytes.size() > field.span.size) {
        fail("does not fit its field");
    }
    std::fill_n(reply.begin() + static_cast<std::ptrdiff_t>(field.span.offset), field.span.size,
                Byte{0});
    protocol::WriteBytes(reply, field.span, bytes);
}

SimulatedDevice ParseDevice(const json& entry, std::size_t position) {
    if (!entry.is_object()) {
        throw RecordError("not an object");
    }
    const auto familyKey = entry.contains("family") && entry["family"].is_string()
                               ? protocol::FamilyFromKey(entry["family"].get<std::string>())
                               : std::nullopt;
    if (!familyKey) {
        throw RecordError("\"family\" must be server, ub, ub3 or quin");
    }
    if (entry.contains("hex")) {
        if (entry.size() != 2 || !entry["hex"].is_string()) {
            throw RecordError("\"hex\" takes a text and no other field");
        }
        return {*familyKey, HexBytes(entry["hex"].get<std::string>()), true};
    }
    std::size_t index = position;
    if (entry.contains("index")) {
        if (!entry["index"].is_number_unsigned()) {
            throw RecordError("\"index\": not a number");
        }
        index = entry["index"].get<std::size_t>();
    }
    SimulatedDevice device = MakeDefaultDevice(*familyKey, index);
    for (const auto& [key, value] : entry.items()) {
        if (key == "family" || key == "index") {
            continue;
        }
        const auto* field = protocol::FindField(*familyKey, protocol::Message::FindReply, key);
        if (field == nullptr) {
            throw RecordError("\"" + key + "\" is not a field of this family");
        }
        if (protocol::IsTextKind(field->kind) && value.is_object()) {
            WriteTextBytes(device.reply, *field, value);
        } else if (const auto error = WriteReplyField(device.reply, *field, value)) {
            throw RecordError("\"" + key + "\": " + *error);
        }
    }
    return device;
}

} // namespace

LoadedRecords ParseRecords(std::string_view text) {
    LoadedRecords loaded;
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_array()) {
        loaded.error = "the records are not a JSON array";
        return loaded;
    }
    for (std::size_t i = 0; i < document.size(); ++i) {
        try {
            loaded.devices.push_back(ParseDevice(document[i], i));
        } catch (const RecordError& error) {
            loaded.devices.clear();
            loaded.error = "record " + std::to_string(i + 1) + ": " + error.what();
            return loaded;
        }
    }
    return loaded;
}

LoadedRecords LoadRecordsFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return {{}, "cannot read " + path};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseRecords(text.str());
}

} // namespace nimbrax::devsim
