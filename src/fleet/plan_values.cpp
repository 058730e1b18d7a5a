#include "fleet/plan_values.h"

#include "protocol/display_format.h"
#include "protocol/field_text.h"
#include "protocol/field_values.h"
#include "protocol/input_rules.h"
#include "protocol/message_fields.h"
#include "protocol/server_protocol.h"
#include "protocol/text_conversion.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"
#include "report/terminal_text.h"

#include <algorithm>
#include <array>

namespace nimbrax::fleet {

using namespace protocol;
using report::EscapeControls;
using Json = nlohmann::ordered_json;

namespace {

// Fields a set command copies from the reply unchanged: no plan can ask for another value.
constexpr std::array<std::string_view, 2> kCopied = {"mac", "wifiMac"};

struct Named {
    std::string_view name;
    std::int64_t value;
};
constexpr std::array<Named, 3> kModes = {{{"client", 0}, {"standalone", 1}, {"server", 2}}};
constexpr std::array<Named, 4> kAuths = {{{"wpa2", 0}, {"wpa", 1}, {"wep", 2}, {"none", 3}}};

struct Range {
    std::string_view key;
    std::int64_t low, high;
};
constexpr std::array<Range, 5> kRanges = {{{"mode", 0, 2},
                                           {"group", 0, 100},
                                           {"apAuth", 0, 3},
                                           {"staAuth", 0, 3},
                                           {"relayPort", 1, 65535}}};

const MessageField* ReplyField(DeviceFamily family, std::string_view key) {
    return FindField(family, Message::FindReply, key);
}

bool IsFlag(FieldKind kind) {
    return kind == FieldKind::Flag || kind == FieldKind::SignedFlag;
}

std::optional<std::int64_t> Decimal(std::string_view text) {
    if (text.empty() || text.size() > 9 ||
        !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoll(std::string(text));
}

std::span<const Named> NamesOf(std::string_view key) {
    if (key == "mode") {
        return kModes;
    }
    if (key == "apAuth" || key == "staAuth") {
        return kAuths;
    }
    return {};
}

std::string NamesText(std::span<const Named> names) {
    std::string text;
    for (const Named& named : names) {
        text += (text.empty() ? "" : ", ") + std::string(named.name);
    }
    return text;
}

// An integer from JSON or text, or a value name; none when it is neither.
std::optional<std::int64_t> IntegerOf(std::string_view key, const Json& value, bool fromText) {
    const auto names = NamesOf(key);
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        for (const Named& named : names) {
            if (text == named.name) {
                return named.value;
            }
        }
        return fromText ? Decimal(text) : std::nullopt;
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

std::string TextOfValue(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// What the user gave, or else the field's bytes exactly as the device reported them.
FieldText TextOf(const Settings& changes, std::string_view key, const std::vector<Byte>& record,
                 FieldSpan field) {
    const auto found = changes.find(key);
    return found != changes.end() ? FieldText(found->get<std::string>())
                                  : FieldText::Reported(FieldBytes(record, field));
}

FieldText SecretOf(const SecretSettings& secrets, const std::string& key,
                   const std::vector<Byte>& record, FieldSpan field) {
    const auto found = secrets.find(key);
    return found != secrets.end() ? FieldText(found->second)
                                  : FieldText::Reported(FieldBytes(record, field));
}

template <typename T> T Changed(const Settings& changes, std::string_view key, T reported) {
    const auto found = changes.find(key);
    if (found == changes.end()) {
        return reported;
    }
    if constexpr (std::is_same_v<T, Ipv4Address>) {
        return *ParseIpv4(found->get<std::string>());
    } else if constexpr (std::is_same_v<T, bool>) {
        return found->get<std::int64_t>() == 1;
    } else {
        return static_cast<T>(found->get<std::int64_t>());
    }
}

// A reported text a set command cannot go without: one the device reports empty (or erased).
bool ReportedEmpty(const FieldText& text, const std::vector<Byte>& record, FieldSpan field) {
    return text.isReported() && (text.value().empty() || IsErasedText(FieldBytes(record, field)));
}

std::string MacDigits(const MacAddress& mac) {
    std::string text = FormatMacUpper(mac);
    std::erase(text, ':');
    return text;
}

std::variant<std::vector<Byte>, std::string> Unencodable(TextField field) {
    return "the " + std::string(TextFieldName(field)) +
           " holds a character the device code page cannot represent";
}

template <std::size_t N>
std::optional<std::string> MergeUb(UbSettings& s, const std::vector<Byte>& record,
                                   const UbRecordFields<N>& r, const Settings& c) {
    s.mac = r.mac();
    s.newMac = r.mac();
    s.ip = Changed(c, "ip", r.ip());
    s.netmask = Changed(c, "netmask", r.netmask());
    s.gateway = Changed(c, "gateway", r.gateway());
    s.dhcp = Changed(c, "dhcp", r.dhcp() == 1);
    s.mode = Changed(c, "mode", r.mode());
    s.password = r.passwordBytes();
    s.name = TextOf(c, "name", record, ub_layout::kName);
    s.relayAddress = TextOf(c, "relayAddress", record, ub_layout::kRelayAddress);
    if (ReportedEmpty(s.name, record, ub_layout::kName)) {
        return "the device reports no name: give name";
    }
    if (ReportedEmpty(s.relayAddress, record, ub_layout::kRelayAddress)) {
        return "the device reports no relay address: give relayAddress";
    }
    const std::string relayShown = DisplayText(s.relayAddress);
    if (!IsValidRelayAddressInput(relayShown)) {
        return "the device reports the relay address '" + EscapeControls(relayShown) +
               "', neither a dotted IPv4 address nor a host name: give relayAddress";
    }
    s.relayPort = Changed(c, "relayPort", r.relayPort());
    if (s.relayPort == 0) {
        return "the device reports port 0: give relayPort";
    }
    return std::nullopt;
}

// Whether the reply's field holds the value: a flag by whether it is on, a text byte for
// byte as it would be written, anything else as it reads.
bool Reports(ByteView reply, const MessageField& field, const FieldValue& asked) {
    if (IsFlag(field.kind)) {
        const auto* flag = std::get_if<std::int64_t>(&asked);
        return flag && IsOn(reply, field) == (*flag == 1);
    }
    std::vector<Byte> written(reply.size(), 0);
    return WriteField(written, field, asked) && SameValue(written, field, reply, field);
}

FieldValue AsFieldValue(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.get<std::int64_t>();
}

} // namespace

KeyRole RoleOf(DeviceFamily family, std::string_view key) {
    if (key == "mac" || key == "family") {
        return KeyRole::Identity;
    }
    if (key == "adapter" || key == "ipConflict" || key == "macConflict") {
        return KeyRole::Ignored;
    }
    if (key.ends_with("Set")) {
        const MessageField* secret = ReplyField(family, key.substr(0, key.size() - 3));
        if (secret != nullptr && secret->secret) {
            return KeyRole::Ignored;
        }
    }
    const MessageField* field = ReplyField(family, key);
    if (field == nullptr) {
        return KeyRole::Unknown;
    }
    if (field->secret) {
        return KeyRole::Secret;
    }
    const bool copied = std::ranges::find(kCopied, key) != kCopied.end();
    if (copied || FindField(family, Message::SetCommand, key) == nullptr) {
        return KeyRole::Ignored;
    }
    return KeyRole::Setting;
}

bool IsTextSetting(DeviceFamily family, std::string_view key) {
    const MessageField* field = ReplyField(family, key);
    return field != nullptr && IsTextKind(field->kind);
}

std::vector<std::string> SettingKeys(DeviceFamily family) {
    std::vector<std::string> keys;
    for (const MessageField& field : FieldsOf(family, Message::FindReply)) {
        if (RoleOf(family, field.key) == KeyRole::Setting) {
            keys.emplace_back(field.key);
        }
    }
    return keys;
}

Settings ReportedSettings(DeviceFamily family, ByteView record) {
    Settings settings = Settings::object();
    for (const std::string& key : SettingKeys(family)) {
        const MessageField& field = *ReplyField(family, key);
        if (IsTextKind(field.kind) && IsErasedText(FieldBytes(record, field.span))) {
            settings[key] = "";
            continue;
        }
        if (IsFlag(field.kind)) {
            settings[key] = IsOn(record, field) ? 1 : 0;
            continue;
        }
        const FieldValue value = ReadField(record, field);
        if (const auto* text = std::get_if<std::string>(&value)) {
            settings[key] = *text;
        } else {
            settings[key] = std::get<std::int64_t>(value);
        }
    }
    return settings;
}

std::variant<Json, ValueError> ReadSettingValue(DeviceFamily family, std::string_view key,
                                                const Json& value, bool fromText) {
    const MessageField* field = ReplyField(family, key);
    if (field == nullptr) {
        return ValueError{true, "no setting of " + std::string(Traits(family).key) + " devices"};
    }
    switch (field->kind) {
    case FieldKind::Ipv4: {
        const auto ip = value.is_string() ? ParseIpv4(value.get<std::string>()) : std::nullopt;
        if (!ip) {
            return ValueError{true, "'" + TextOfValue(value) + "' is not a dotted IPv4 address"};
        }
        return Json(FormatIpv4(*ip));
    }
    case FieldKind::Flag:
    case FieldKind::SignedFlag: {
        if (value.is_boolean()) {
            return Json(value.get<bool>() ? 1 : 0);
        }
        const auto number = IntegerOf(key, value, fromText);
        if (!number) {
            return ValueError{true, "'" + TextOfValue(value) + "' is not 1 (on) or 0 (off)"};
        }
        return Json(*number == 1 ? 1 : 0);
    }
    case FieldKind::Number:
    case FieldKind::PortBigEndian:
    case FieldKind::PortLittleEndian: {
        const auto names = NamesOf(key);
        const auto number = IntegerOf(key, value, fromText);
        if (!number) {
            return ValueError{true, "'" + TextOfValue(value) + "' is not a number" +
                                        (names.empty() ? "" : " or one of " + NamesText(names))};
        }
        return Json(*number);
    }
    case FieldKind::AnsiText:
    case FieldKind::Utf8Text:
        if (!value.is_string()) {
            return ValueError{true, value.dump() + " is not a text (give it in quotes)"};
        }
        return Json(value.get<std::string>());
    case FieldKind::Mac:
    case FieldKind::DhcpLetter:
    case FieldKind::MacDigits:
        break;
    }
    return ValueError{true, "no setting a plan can give"};
}

std::optional<std::string> FitProblem(DeviceFamily family, std::string_view key,
                                      const Json& value) {
    for (const Range& range : kRanges) {
        if (range.key == key && value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if (number < range.low || number > range.high) {
                const auto names = NamesOf(key);
                return std::to_string(number) + " is not " +
                       (names.empty()
                            ? "from " + std::to_string(range.low) + " to " +
                                  std::to_string(range.high)
                            : "one of " + NamesText(names) + " (" + std::to_string(range.low) +
                                  " to " + std::to_string(range.high) + ")");
            }
        }
    }
    const MessageField* field = FindField(family, Message::SetCommand, key);
    if (field == nullptr || !value.is_string() || !IsTextKind(field->kind)) {
        return std::nullopt;
    }
    const std::string text = value.get<std::string>();
    if (key == "name" && text.empty()) {
        return "the name must not be empty";
    }
    if (key == "relayAddress" && !IsValidRelayAddressInput(text)) {
        return "'" + EscapeControls(text) + "' is neither a dotted IPv4 address nor a host name";
    }
    const std::size_t characters = CharacterCount(text);
    if (field->maxChars > 0 && characters > field->maxChars) {
        return "has " + std::to_string(characters) + " characters; the device takes at most " +
               std::to_string(field->maxChars);
    }
    std::optional<std::size_t> bytes;
    if (field->kind == FieldKind::Utf8Text) {
        bytes = IsValidUtf8(text) ? std::optional(text.size()) : std::nullopt;
    } else if (const auto encoded = TextToAnsi(text)) {
        bytes = encoded->size();
    }
    std::vector<Byte> scratch(field->span.end(), 0);
    if (!bytes || (*bytes < field->span.size && !WriteField(scratch, *field, text))) {
        return "holds a character the device code page cannot represent";
    }
    if (*bytes >= field->span.size) {
        return "needs " + std::to_string(*bytes) + " bytes; its field holds at most " +
               std::to_string(field->span.size - 1);
    }
    return std::nullopt;
}

std::variant<std::vector<Byte>, std::string> BuildSetCommand(DeviceFamily family,
                                                             const std::vector<Byte>& record,
                                                             const Settings& c,
                                                             const SecretSettings& secrets) {
    if (family == DeviceFamily::Server) {
        const auto r = RecordFrom<ServerRecord>(record);
        const bool dhcp = Changed(c, "dhcp", r.dhcp() == 1);
        return ToVector(BuildServerSetCommand(
            dhcp ? 'D' : 'S', r.mac(), Changed(c, "ip", r.ip()), Changed(c, "gateway", r.gateway()),
            Changed(c, "netmask", r.netmask()), MacDigits(r.mac())));
    }
    if (family == DeviceFamily::UB) {
        const auto r = RecordFrom<UbRecord>(record);
        UbSettings s;
        if (auto refusal = MergeUb(s, record, r, c)) {
            return *refusal;
        }
        const auto built = BuildUbSetCommand(s);
        return built ? ToVector(*built.packet) : Unencodable(built.refused);
    }
    const auto r = RecordFrom<Ub334Record>(record);
    Ub334Settings s;
    if (auto refusal = MergeUb(s, record, r, c)) {
        return *refusal;
    }
    const auto reportedChoice = [](Byte reported, Byte last) {
        return reported <= last ? std::optional<Byte>(reported) : std::nullopt;
    };
    s.group = c.contains("group") ? std::optional<Byte>(Changed<Byte>(c, "group", 0))
                                  : reportedChoice(r.group(), 100);
    s.wifi.apEnabled = Changed(c, "apEnabled", r.apEnabled() == 1);
    s.wifi.apAuth = c.contains("apAuth") ? std::optional<Byte>(Changed<Byte>(c, "apAuth", 0))
                                         : reportedChoice(r.apAuth(), 3);
    s.wifi.apSsid = TextOf(c, "apSsid", record, ub334_layout::kApSsid);
    s.wifi.apPassword = SecretOf(secrets, "apPassword", record, ub334_layout::kApPassword);
    s.wifi.staEnabled = Changed(c, "staEnabled", r.staEnabled() == 1);
    s.wifi.staAuth = c.contains("staAuth") ? std::optional<Byte>(Changed<Byte>(c, "staAuth", 0))
                                           : reportedChoice(r.staAuth(), 3);
    s.wifi.staSsid = TextOf(c, "staSsid", record, ub334_layout::kStaSsid);
    s.wifi.staPassword = SecretOf(secrets, "staPassword", record, ub334_layout::kStaPassword);
    s.wifi.wifiMac = r.wifiMac();
    s.wifi.wifiIp = Changed(c, "wifiIp", r.wifiIp());
    s.wifi.wifiNetmask = Changed(c, "wifiNetmask", r.wifiNetmask());
    s.wifi.wifiGateway = Changed(c, "wifiGateway", r.wifiGateway());
    s.wifi.wifiDhcp = Changed(c, "wifiDhcp", r.wifiDhcp() == 1);
    const auto built = BuildUb334SetCommand(family, s);
    return built ? ToVector(*built.packet) : Unencodable(built.refused);
}

std::vector<std::string> Unapplied(DeviceFamily family, const Settings& changes,
                                   const SecretSettings& secrets, const std::vector<Byte>& reply) {
    std::vector<std::string> unapplied;
    const Settings reported = ReportedSettings(family, reply);
    for (const auto& [key, value] : changes.items()) {
        const MessageField* field = ReplyField(family, key);
        if (field == nullptr || Reports(reply, *field, AsFieldValue(value))) {
            continue;
        }
        const auto shown = [&](const Json& v) {
            return v.is_string() ? "'" + EscapeControls(v.get<std::string>()) + "'" : v.dump();
        };
        unapplied.push_back(key + ": asked " + shown(value) + ", device reports " +
                            shown(reported[key]));
    }
    for (const auto& [key, value] : secrets) {
        const MessageField* field = ReplyField(family, key);
        if (field != nullptr && !Reports(reply, *field, value)) {
            unapplied.push_back(key + ": not taken");
        }
    }
    return unapplied;
}

std::string ReportedPassword(DeviceFamily family, const std::vector<Byte>& record) {
    if (family == DeviceFamily::Server) {
        return {};
    }
    return RecordFrom<UbRecord>(record).password();
}

} // namespace nimbrax::fleet
