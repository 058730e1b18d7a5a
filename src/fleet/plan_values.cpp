/*
 * Translates between a plan's JSON values and the settings a device record holds, with the
 * family's field rows deciding what each key may be. RoleOf sorts the keys, ReadSettingValue
 * brings a value to the form a report is printed in, and FitProblem then tests whether the field
 * can take it. BuildSetCommand lays the changes over the reported state and encodes the whole, and
 * Unapplied later compares a device's reply with what was asked. Plan and report can be compared
 * only because both go through PlanValue and ReportedState, so a change to either form must be
 * made for both sides.
 */
#include "fleet/plan_values.h"

#include "protocol/message_fields.h"
#include "protocol/setting_values.h"
#include "report/device_report.h"
#include "report/terminal_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace nimbrax::fleet {

using namespace protocol;
using report::EscapeControls;
using Json = nlohmann::ordered_json;

namespace {

// Keys find prints that are no field of a device: where and how it answered.
constexpr std::array<std::string_view, 3> kReportMarks = {
    report::kAdapterKey, report::kIpConflictKey, report::kMacConflictKey};
// The suffix find gives a password's key: only whether one is set.
constexpr std::string_view kIsSet = "Set";

// The family's field find prints under the key, or nullptr.
const FieldRow* PrintedRow(DeviceFamily family, std::string_view key) {
    const FieldRow* row = FindRow(family, key);
    // A field that is absent from the reply counts as no field at all here, so RoleOf calls its
    // key Unknown.
    return row != nullptr && row->reply.present() ? row : nullptr;
}

std::string TextOfValue(const Json& value) {
    // dump() would put quotes around a string; numbers and true/false are printed as JSON writes
    // them.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The names for a plan's messages: "client, standalone, server"; a flag's "1 (on) or 0 (off)".
std::string NamesListed(const FieldRow& row) {
    std::string text;
    for (const ValueName& named : row.names) {
        const std::string one =
            IsFlag(row) ? std::to_string(named.value) + " (" + std::string(named.name) + ")"
                        : std::string(named.name);
        text += (text.empty() ? "" : IsFlag(row) ? " or " : ", ") + one;
    }
    return text;
}

// A number from JSON, a value name, or (from a CSV cell) a number as text.
std::optional<std::int64_t> NumberOf(const FieldRow& row, const Json& value, bool fromText) {
    // true and false stand for 1 and 0 on flags alone; for any other number field they end as no
    // number.
    if (value.is_boolean() && IsFlag(row)) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_number_integer()) {
        // NotWhole has to run first: it refuses unsigned numbers above the signed 64-bit maximum,
        // which would not survive this conversion.
        return value.get<std::int64_t>();
    }
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string text = value.get<std::string>();
    const auto number = [&](ValueForm form) -> std::optional<std::int64_t> {
        const auto parsed = ParseValue(row, text, form);
        const auto* read = std::get_if<SettingValue>(&parsed);
        return read ? std::optional(std::get<std::int64_t>(*read)) : std::nullopt;
    };
    // Text is tried as a typed value only where the field has names. For a field without names,
    // the JSON string "5" is therefore no number, while a CSV cell holding 5 is read in the
    // Reported form below.
    if (const auto named = row.names.empty() ? std::nullopt : number(ValueForm::Typed)) {
        return named;
    }
    return fromText ? number(ValueForm::Reported) : std::nullopt;
}

// A JSON number that is no number a field can take as written: 6e3 reads as 6000.0 and a
// number past 64 bits as a float or an unsigned, none of which is "not a number".
std::optional<ValueError> NotWhole(const FieldRow& row, const Json& value) {
    // An integer literal past 64 bits reaches this point as a float, and one from 2^63 up to 2^64
    // - 1 as an unsigned; both tests are needed. 9223372036854775808 is the first positive number
    // refused.
    const bool tooLarge =
        (value.is_number_unsigned() &&
         value.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int64_t>::max()}) ||
        (value.is_number_float() && std::fabs(value.get<double>()) >= 0x1p63);
    if (tooLarge) {
        const auto [low, high] = ValueRange(row);
        // As the digits were given, not as a float prints them ("1.8446744073709552e+19").
        char digits[320]; // the largest double has 309 digits
        std::snprintf(digits, sizeof digits, "%.0f", value.get<double>());
        const std::string number = value.is_number_float() ? digits : value.dump();
        return ValueError{
            true,
            number + " is not from " + std::to_string(low) + " to " + std::to_string(high),
            {ProblemCode::NumberNotFrom, {number, std::to_string(low), std::to_string(high)}}};
    }
    // Integers, texts and flags pass. Any float left is refused, even one with a whole value,
    // since 6000.0 and 6e3 cannot be told apart after parsing.
    if (!value.is_number_float()) {
        return std::nullopt;
    }
    const std::string number = value.dump();
    return ValueError{true,
                      number + " is written with a fraction or an exponent: give a whole number",
                      {ProblemCode::NotWholeNumber, {number}}};
}

// A plan's value (as ReadSettingValue gives it) as the model holds it.
SettingValue ValueOf(const FieldRow& row, const Json& value) {
    // The value must already have the JSON type of its sort, an integer for a number and a string
    // for the others: get throws on a mismatch.
    switch (SortOf(row)) {
    case ValueSort::Number:
        return value.get<std::int64_t>();
    case ValueSort::Address:
        return value.get<std::string>();
    case ValueSort::Text:
        break;
    }
    return FieldText(value.get<std::string>());
}

// Whether the reply holds the value asked: a flag by whether it is on, a text byte for byte as
// it would be sent, anything else as it reads.
bool Holds(const DeviceSettings& reported, const FieldRow& row, const SettingValue& asked) {
    // Each side holds this one field at most, so Difference speaks about it alone. A field the
    // reply lacks stays out of `shown` and is compared as absent.
    DeviceSettings shown(reported.family());
    DeviceSettings wanted(reported.family());
    if (const SettingValue* value = reported.find(row.key)) {
        shown.put(row.key, *value);
    }
    wanted.put(row.key, asked);
    return Difference(shown, wanted).empty();
}

} // namespace

KeyRole RoleOf(DeviceFamily family, std::string_view key) {
    if (key == "family") {
        return KeyRole::Identity;
    }
    // These keys, and the password marks below, are passed over rather than called unknown, so
    // that the output of find can be given back as a plan.
    if (std::ranges::find(kReportMarks, key) != kReportMarks.end()) {
        return KeyRole::Ignored;
    }
    if (key.ends_with(kIsSet)) {
        // The suffix counts only when the rest of the key names a secret the family prints. Other
        // keys ending in Set go on to the ordinary lookup.
        const FieldRow* secret = PrintedRow(family, key.substr(0, key.size() - kIsSet.size()));
        if (secret != nullptr && secret->secret) {
            return KeyRole::Ignored;
        }
    }
    const FieldRow* row = PrintedRow(family, key);
    if (row == nullptr) {
        return KeyRole::Unknown;
    }
    // Tested before the field's role, so a password is never offered as a plain setting, whatever
    // its role says.
    if (row->secret) {
        return KeyRole::Secret;
    }
    switch (row->role) {
    case FieldRole::Identity:
        return KeyRole::Identity;
    case FieldRole::Setting:
        // A setting that is reported but has no place in the set command cannot be changed, so it
        // is ignored like a read-only field.
        return row->set.present() ? KeyRole::Setting : KeyRole::Ignored;
    case FieldRole::Echoed:
    case FieldRole::Derived:
    case FieldRole::ReadOnly:
        break;
    }
    return KeyRole::Ignored;
}

bool IsTextSetting(DeviceFamily family, std::string_view key) {
    const FieldRow* row = PrintedRow(family, key);
    return row != nullptr && SortOf(*row) == ValueSort::Text;
}

std::vector<std::string> SettingKeys(DeviceFamily family) {
    std::vector<std::string> keys;
    for (const FieldRow& row : RowsOf(family)) {
        // Asks RoleOf rather than the row itself, which keeps this list equal to the keys
        // ReadSettingValue accepts.
        if (RoleOf(family, row.key) == KeyRole::Setting) {
            keys.emplace_back(row.key);
        }
    }
    return keys;
}

DeviceSettings ReportedState(DeviceFamily family, ByteView record) {
    DeviceSettings state = ReadSettings(family, record);
    // The list is taken before the loop, as put changes `state` while the values are walked.
    const std::vector<DeviceSettings::Entry> read = state.values();
    for (const auto& [row, value] : read) {
        if (IsFlag(*row)) {
            // Only 1 counts as on. A reported 2 becomes 0, so a plan giving 0 for that flag asks
            // for no change.
            state.put(row->key, std::int64_t{std::get<std::int64_t>(value) == 1 ? 1 : 0});
        }
    }
    return state;
}

Json PlanValue(const FieldRow& row, const SettingValue& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return *number;
    }
    // Addresses and texts take their printed form, the one a plan copied from find holds.
    return FormatValue(row, value);
}

Settings ReportedSettings(DeviceFamily family, ByteView record) {
    const DeviceSettings state = ReportedState(family, record);
    Settings settings = Settings::object();
    for (const std::string& key : SettingKeys(family)) {
        // A setting the record does not hold is left out instead of getting a default. Passwords
        // cannot appear, since SettingKeys lists none.
        if (const SettingValue* value = state.find(key)) {
            settings[key] = PlanValue(*FindRow(family, key), *value);
        }
    }
    return settings;
}

DeviceSettings AskedOver(const DeviceSettings& reported, const Settings& values) {
    DeviceSettings asked = reported;
    for (const auto& [key, value] : values.items()) {
        const FieldRow* row = FindRow(reported.family(), key);
        const SettingValue* shown = reported.find(key);
        // A value that reads the same as the reported one is skipped, so the field keeps what the
        // record held instead of being rebuilt from its printed form. Keys the family does not
        // know are skipped too.
        if (row == nullptr || (shown != nullptr && PlanValue(*row, *shown) == value)) {
            continue;
        }
        asked.put(key, ValueOf(*row, value));
    }
    return asked;
}

std::variant<Json, ValueError> ReadSettingValue(DeviceFamily family, std::string_view key,
                                                const Json& value, bool fromText) {
    const FieldRow* row = PrintedRow(family, key);
    const std::string familyKey(Traits(family).key);
    if (row == nullptr || RoleOf(family, key) != KeyRole::Setting) {
        return ValueError{true,
                          "no setting of " + familyKey + " devices",
                          {ProblemCode::NotASetting, {familyKey}}};
    }
    switch (SortOf(*row)) {
    case ValueSort::Address: {
        // The value is parsed and printed again, so that an address compares equal to the reported
        // one by its text. One that is not a string goes to the parser as its JSON text and is
        // judged there.
        auto parsed = ParseValue(*row, TextOfValue(value));
        if (const auto* problem = std::get_if<ValueProblem>(&parsed)) {
            return ValueError{true, problem->message, ReasonOf(*problem)};
        }
        return PlanValue(*row, std::get<SettingValue>(parsed));
    }
    case ValueSort::Text:
        // A JSON number is not turned into text silently: 12 is refused and "12" accepted. Values
        // from a CSV are strings already.
        if (!value.is_string()) {
            return ValueError{true,
                              value.dump() + " is not a text (give it in quotes)",
                              {ProblemCode::NotAText, {value.dump()}}};
        }
        // Whether the field can take this text is left to FitProblem.
        return Json(value.get<std::string>());
    case ValueSort::Number:
        break;
    }
    // Must come before NumberOf, which would answer a float with "not a number" and hide the
    // better message.
    if (auto problem = NotWhole(*row, value)) {
        return *std::move(problem);
    }
    const auto number = NumberOf(*row, value, fromText);
    // Parses the cell a second time just to learn why it failed. Only the out-of-range issue is
    // passed on; any other failure falls through to the general message below.
    if (!number && fromText && row->names.empty()) {
        // A CSV cell of digits past what the field holds is out of range, not "not a number".
        const auto parsed = ParseValue(*row, TextOfValue(value), ValueForm::Reported);
        const auto* problem = std::get_if<ValueProblem>(&parsed);
        if (problem != nullptr && problem->issue == ValueIssue::NotANumberFrom) {
            return ValueError{true, problem->message, ReasonOf(*problem)};
        }
    }
    if (!number) {
        const std::string text = TextOfValue(value);
        const std::string shown = "'" + text + "' is not ";
        if (IsFlag(*row)) {
            return ValueError{true,
                              shown + NamesListed(*row),
                              {ProblemCode::NotAFlag, {text, NamesListed(*row)}}};
        }
        if (row->names.empty()) {
            return ValueError{true, shown + "a number", {ProblemCode::NotANumber, {text}}};
        }
        return ValueError{true,
                          shown + "a number or one of " + NamesListed(*row),
                          {ProblemCode::NotANumberOrName, {text, NamesListed(*row)}}};
    }
    // A flag other than 0 or 1 is kept as given, for FitProblem to refuse: a device reads it as
    // off, which is not what anyone asking 2 meant.
    return Json(*number);
}

std::optional<Cause> FitProblem(DeviceFamily family, std::string_view key, const Json& value) {
    const FieldRow* row = FindRow(family, key);
    // No problem here means nothing to test, not that the key is valid: ReadSettingValue is what
    // refuses unknown keys.
    if (row == nullptr || !row->set.present()) {
        return std::nullopt;
    }
    if (value.is_number_integer() && SortOf(*row) == ValueSort::Number) {
        const auto number = value.get<std::int64_t>();
        if (TakesNumber(*row, number)) {
            return std::nullopt;
        }
        if (IsFlag(*row)) {
            // The result is read without a test, so CheckValue must refuse every flag number that
            // TakesNumber refuses. Keep the two in step.
            return CauseOf(*CheckValue(*row, Message::SetCommand, SettingValue(number)), true);
        }
        const auto [low, high] = ValueRange(*row);
        const std::string range = std::to_string(low) + " to " + std::to_string(high);
        if (row->names.empty()) {
            return Cause{std::to_string(number) + " is not from " + range,
                         {ProblemCode::NumberNotFrom,
                          {std::to_string(number), std::to_string(low), std::to_string(high)}}};
        }
        return Cause{std::to_string(number) + " is not one of " + NamesListed(*row) + " (" + range +
                         ")",
                     {ProblemCode::NumberNotNamed, {std::to_string(number), NamesListed(*row)}}};
    }
    // Addresses leave here unjudged; ReadSettingValue has parsed them, and how they fit together
    // cannot be told from one field.
    if (!value.is_string() || SortOf(*row) != ValueSort::Text) {
        return std::nullopt;
    }
    const std::string text = value.get<std::string>();
    // Two checks in turn: first whether the text can be read as a value of the field, then whether
    // the set command can carry it.
    auto parsed = ParseValue(*row, text);
    if (const auto* problem = std::get_if<ValueProblem>(&parsed)) {
        return CauseOf(*problem, false);
    }
    if (auto problem = CheckValue(*row, Message::SetCommand, FieldText(text))) {
        return CauseOf(*problem, true);
    }
    return std::nullopt;
}

std::variant<std::vector<Byte>, Cause> BuildSetCommand(DeviceFamily family,
                                                       const std::vector<Byte>& record,
                                                       const Settings& changes,
                                                       const SecretSettings& secrets) {
    const DeviceSettings reported = ReportedState(family, record);
    for (const auto& [row, value] : reported.values()) {
        // The encoder is given the reported values of unchanged fields as well, so an unusable one
        // would be sent back to the device. The plan has to name such a field; one it already
        // changes is exempt, because its reported value is replaced.
        if (row->set.present() && !changes.contains(row->key)) {
            if (auto unusable = UnusableReport(*row, value)) {
                const std::string key(row->key);
                return Cause{*unusable + ": give " + key, {ProblemCode::UnusableReport, {key}}};
            }
        }
    }
    DeviceSettings wanted = AskedOver(reported, changes);
    for (const auto& [key, password] : secrets) {
        // Put in after the changes, so a given password replaces whatever the record reported for
        // that key.
        wanted.put(key, FieldText(password));
    }
    const Encoded command = EncodeMessage(wanted, Message::SetCommand);
    // There is no partial command: one text that cannot be encoded refuses the whole, and the
    // cause names its field.
    if (!command) {
        return Cause{"the " + std::string(command.refused->label) +
                         " holds a character the device code page cannot represent",
                     {ProblemCode::TextNotEncodable, {std::string(command.refused->key)}}};
    }
    return *command.bytes;
}

std::vector<Cause> Unapplied(DeviceFamily family, const Settings& changes,
                             const SecretSettings& secrets, const std::vector<Byte>& reply) {
    std::vector<Cause> unapplied;
    const DeviceSettings reported = ReportedState(family, reply);
    // Texts pass through EscapeControls for the message, while the reason's values below carry
    // them as they are.
    const auto shown = [](const Json& v) {
        return v.is_string() ? "'" + EscapeControls(v.get<std::string>()) + "'" : v.dump();
    };
    for (const auto& [key, value] : changes.items()) {
        const FieldRow* row = PrintedRow(family, key);
        // Compared as the model holds the values, not as printed text, so a flag counts as taken
        // when its on or off state matches.
        if (row == nullptr || Holds(reported, *row, ValueOf(*row, value))) {
            continue;
        }
        const SettingValue* now = reported.find(key);
        // A field missing from the reply is worded as "nothing" in the message and passed as an
        // empty value in the reason.
        const std::optional<Json> reports =
            now ? std::optional(PlanValue(*row, *now)) : std::nullopt;
        unapplied.push_back({key + ": asked " + shown(value) + ", device reports " +
                                 (reports ? shown(*reports) : "nothing"),
                             {ProblemCode::NotTaken,
                              {key, TextOfValue(value), reports ? TextOfValue(*reports) : ""}}});
    }
    for (const auto& [key, password] : secrets) {
        const FieldRow* row = PrintedRow(family, key);
        if (row != nullptr && !Holds(reported, *row, FieldText(password))) {
            // The message names the key alone, so neither the password asked for nor the one
            // reported is printed.
            unapplied.push_back({key + ": not taken", {ProblemCode::SecretNotTaken, {key}}});
        }
    }
    return unapplied;
}

std::string ReportedPassword(DeviceFamily family, const std::vector<Byte>& record) {
    // The device password is the secret a password command changes.
    const DeviceSettings reported = ReadSettings(family, record);
    for (const auto& [row, value] : reported.values()) {
        const auto* text = std::get_if<FieldText>(&value);
        // Being secret is not enough, as Wi-Fi passwords are secret too; the field must also have
        // a place in the password command. The first match is returned.
        if (row->secret && row->pass.present() && text != nullptr) {
            return DisplayText(*text);
        }
    }
    return {};
}

} // namespace nimbrax::fleet
