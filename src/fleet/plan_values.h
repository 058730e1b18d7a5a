#pragma once

#include "fleet/problem_code.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"
#include "protocol/device_settings.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A device's settings as plans, diffs and the journal carry them: keyed by the field names
// `find` prints, each value of the JSON type `find --json` gives it (addresses and texts as
// strings, flags and numbers as integers). What a field is and takes is the field table's
// (protocol/field_table.h): these only turn its model's values and problems into a plan's.
namespace nimbrax::fleet {

using Settings = nlohmann::ordered_json;
// Passwords a command carries besides the device password (the Wi-Fi ones), by key; never
// journaled or shown.
using SecretSettings = std::map<std::string, std::string>;

// What a key of a plan entry is to a family's devices.
enum class KeyRole {
    Identity, // mac, family
    Setting,  // a setting a plan may ask for
    Secret,   // a password: never in a plan
    Ignored,  // printed by find but no setting (the adapter, marks, read-only fields)
    Unknown,  // no field of the family
};
KeyRole RoleOf(protocol::DeviceFamily family, std::string_view key);

// Whether the setting is a text (a name, an SSID): shown quoted, unlike addresses and numbers.
bool IsTextSetting(protocol::DeviceFamily family, std::string_view key);

// The family's settings, in listing order.
std::vector<std::string> SettingKeys(protocol::DeviceFamily family);

// What the device's find reply reports, every field as the model reads it (texts as the
// device's own bytes), flags as 1 or 0.
protocol::DeviceSettings ReportedState(protocol::DeviceFamily family, protocol::ByteView record);

// The settings the device's find reply reports; an erased text reads as empty.
Settings ReportedSettings(protocol::DeviceFamily family, protocol::ByteView record);

// A value as a plan writes it: a number, a dotted address, a text as the user reads it.
nlohmann::ordered_json PlanValue(const protocol::FieldRow& row,
                                 const protocol::SettingValue& value);

// The settings `reported` with the plan's values (as ReadSettingValue gives them) put over
// them; a text asked as the device shows it keeps the device's own bytes.
protocol::DeviceSettings AskedOver(const protocol::DeviceSettings& reported,
                                   const Settings& values);

struct ValueError {
    bool wrongType = false; // not a value of the field's kind at all; else it does not fit
    std::string why;
    Reason reason;
};

// A plan's value for a setting in the form ReportedSettings gives: a dotted address, an
// integer (a flag as 1 or 0; a field with value names also by its name, "standalone"), a
// text. A CSV cell is text for every kind; JSON takes its own types (true and false for flags
// too). Whether the value fits is FitProblem's.
std::variant<nlohmann::ordered_json, ValueError>
ReadSettingValue(protocol::DeviceFamily family, std::string_view key,
                 const nlohmann::ordered_json& value, bool fromText);

// Why a value the device is to take does not fit its field (a range or list of names, a rule
// such as a non-empty name, a character or byte limit, a character the device code page
// cannot hold), as CheckValue finds it but without naming the field; empty when it fits.
std::optional<Cause> FitProblem(protocol::DeviceFamily family, std::string_view key,
                                const nlohmann::ordered_json& value);

// The family's set command for the device whose find reply is `record`, asking `changes`
// (and `secrets`); every other field goes back as the device reported it, texts byte for
// byte. The reason when what the device reports leaves the command incomplete (no name, no
// relay address, port 0: UnusableReport).
std::variant<std::vector<protocol::Byte>, Cause>
BuildSetCommand(protocol::DeviceFamily family, const std::vector<protocol::Byte>& record,
                const Settings& changes, const SecretSettings& secrets = {});

// One line for each asked value the reply does not show ("relayPort: asked 6000, device
// reports 5000"; a password only "apPassword: not taken"). Empty when it shows every one.
std::vector<Cause> Unapplied(protocol::DeviceFamily family, const Settings& changes,
                             const SecretSettings& secrets,
                             const std::vector<protocol::Byte>& reply);

// The device password the find reply reports, to compare with what the user gave.
std::string ReportedPassword(protocol::DeviceFamily family,
                             const std::vector<protocol::Byte>& record);

} // namespace nimbrax::fleet
