#include "devsim/device_records.h"

#include "devsim/device_defaults.h"
#include "protocol/display_format.h"
#include "protocol/server_protocol.h"
#include "protocol/text_conversion.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace nimbrax::devsim {
namespace {

using nlohmann::json;
using protocol::Byte;
using protocol::DeviceFamily;
using protocol::FieldSpan;

struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where a field sits in the family's reply, and how its value is written.
enum class Kind { Mac, Ip, Flag, Number, Port, AnsiText, Utf8Text };
struct FieldRule {
    std::string_view key;
    FieldSpan span;
    Kind kind;
};

std::vector<FieldRule> RulesOf(DeviceFamily family) {
    namespace server = protocol::server_layout;
    namespace ub = protocol::ub_layout;
    namespace wide = protocol::ub334_layout;
    if (family == DeviceFamily::Server) {
        return {{"mac", server::kMac, Kind::Mac},        {"ip", server::kIp, Kind::Ip},
                {"gateway", server::kGateway, Kind::Ip}, {"netmask", server::kNetmask, Kind::Ip},
                {"name", server::kName, Kind::AnsiText}, {"dhcp", {server::kDhcp, 1}, Kind::Flag}};
    }
    const bool wideFamily = family != DeviceFamily::UB;
    std::vector<FieldRule> rules{
        {"mac", ub::kMac, Kind::Mac},
        {"ip", ub::kIp, Kind::Ip},
        {"netmask", ub::kNetmask, Kind::Ip},
        {"gateway", ub::kGateway, Kind::Ip},
        {"dhcp", {ub::kDhcp, 1}, Kind::Flag},
        {"relayAddress", ub::kRelayAddress, Kind::AnsiText},
        {"mode", {ub::kMode, 1}, Kind::Number},
        {"relayPort", ub::kRelayPort, Kind::Port},
        {"name", ub::kName, wideFamily ? Kind::Utf8Text : Kind::AnsiText},
        {"password", ub::kPassword, Kind::AnsiText},
    };
    if (wideFamily) {
        rules.push_back({"wifiPresent", {wide::kWifiPresent, 1}, Kind::Flag});
    }
    if (family == DeviceFamily::UBQuin) {
        rules.push_back({"group", {wide::kGroup, 1}, Kind::Number});
        rules.push_back({"deviceType", wide::kDeviceType, Kind::AnsiText});
    }
    return rules;
}

// Encoders cut a text that does not fit; a records file gets an error instead.
std::optional<std::string> EncodeWhole(const std::string& text, std::size_t fieldSize, bool utf8) {
    const auto encoded = utf8 ? protocol::EncodeUtf8Field(text, fieldSize, fieldSize)
                              : protocol::EncodeAnsiField(text, fieldSize, fieldSize);
    if (!encoded) {
        return std::nullopt;
    }
    const protocol::ByteView bytes(reinterpret_cast<const Byte*>(encoded->data()), encoded->size());
    const std::string back = utf8 ? *encoded : protocol::AnsiToText(bytes);
    return back == text ? encoded : std::nullopt;
}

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
void WriteTextBytes(std::vector<Byte>& reply, const FieldRule& rule, const json& value) {
    const auto fail = [&](std::string_view what) {
        throw RecordError("\"" + std::string(rule.key) + "\": " + std::string(what));
    };
    if (value.size() != 1 || !value.contains("hex") || !value["hex"].is_string()) {
        fail("an object here takes only \"hex\"");
    }
    const std::vector<Byte> bytes = HexBytes(value["hex"].get<std::string>());
    if (bytes.size() > rule.span.size) {
        fail("does not fit its field");
    }
    std::fill_n(reply.begin() + static_cast<std::ptrdiff_t>(rule.span.offset), rule.span.size,
                Byte{0});
    protocol::WriteBytes(reply, rule.span, bytes);
}

void WriteValue(std::vector<Byte>& reply, const FieldRule& rule, const json& value) {
    const auto fail = [&](std::string_view what) {
        throw RecordError("\"" + std::string(rule.key) + "\": " + std::string(what));
    };
    switch (rule.kind) {
    case Kind::Mac: {
        const auto mac =
            value.is_string() ? protocol::ParseMac(value.get<std::string>()) : std::nullopt;
        if (!mac) {
            fail("not a MAC address like 02:00:00:00:00:01");
        }
        protocol::WriteBytes(reply, rule.span, *mac);
        return;
    }
    case Kind::Ip: {
        const auto ip =
            value.is_string() ? protocol::ParseIpv4(value.get<std::string>()) : std::nullopt;
        if (!ip) {
            fail("not a dotted IPv4 address");
        }
        protocol::WriteBytes(reply, rule.span, *ip);
        return;
    }
    case Kind::Flag:
        if (!value.is_boolean()) {
            fail("not true or false");
        }
        reply[rule.span.offset] = value.get<bool>() ? 1 : 0;
        return;
    case Kind::Number:
    case Kind::Port: {
        const unsigned limit = rule.kind == Kind::Number ? 0xFF : 0xFFFF;
        if (!value.is_number_unsigned() || value.get<unsigned long>() > limit) {
            fail("not a number from 0 to " + std::to_string(limit));
        }
        const auto number = value.get<unsigned>();
        if (rule.kind == Kind::Number) {
            reply[rule.span.offset] = static_cast<Byte>(number);
        } else {
            reply[rule.span.offset] = static_cast<Byte>(number >> 8);
            reply[rule.span.offset + 1] = static_cast<Byte>(number & 0xFF);
        }
        return;
    }
    case Kind::AnsiText:
    case Kind::Utf8Text: {
        if (value.is_object()) {
            WriteTextBytes(reply, rule, value);
            return;
        }
        if (!value.is_string()) {
            fail("not a text");
        }
        const auto encoded =
            EncodeWhole(value.get<std::string>(), rule.span.size, rule.kind == Kind::Utf8Text);
        if (!encoded) {
            fail("does not fit its field or the device code page");
        }
        std::fill_n(reply.begin() + static_cast<std::ptrdiff_t>(rule.span.offset), rule.span.size,
                    Byte{0});
        protocol::WriteBytes(reply, rule.span, *encoded);
        return;
    }
    }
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
    const std::vector<FieldRule> rules = RulesOf(*familyKey);
    for (const auto& [key, value] : entry.items()) {
        if (key == "family" || key == "index") {
            continue;
        }
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [&](const FieldRule& r) { return r.key == key; });
        if (rule == rules.end()) {
            throw RecordError("\"" + key + "\" is not a field of this family");
        }
        WriteValue(device.reply, *rule, value);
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
