#pragma once

#include "cli/asked_fields.h"
#include "protocol/address_rules.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Turns the settings a device reported and the options a user gave into the one set
// command to send, under the same input rules as the window.
namespace nimbrax::cli {

// The settings given on the command line, their syntax already checked, in the order of the
// field table's rows.
struct SetOptions {
    std::vector<AskedField> asked;

    // Takes the text given for a setting option ("ip", "ap-password"…): what is wrong with it
    // (a usage error, exit 2) when it is no value of its field at all.
    std::optional<std::string> give(std::string_view option, std::string_view text);
};

// The field table's rows that have a setting option, each option once, in the rows' order.
std::vector<const protocol::FieldRow*> SettingOptionRows();

// The options given, as the fields they ask for, in the order their differences are reported.
std::vector<AskedField> AskedFields(const SetOptions& options);

struct OptionProblem {
    int exitCode; // kExitUsage: an option the family or the others rule out; kExitRefused: a
                  // value that does not fit its field
    std::string message;
};

// What keeps the options from being sent to a device of the family, whatever it reports: an
// option the family has no field for, addresses beside a DHCP choice that makes them unused, a
// value that does not fit its field exactly.
std::optional<OptionProblem> CheckSetOptions(protocol::DeviceFamily family,
                                             const SetOptions& options);

struct Refusal {
    std::string message;
};

using SetPlan = std::variant<std::vector<protocol::Byte>, Refusal>;

// The set command for the device whose find reply is `record`, for options that passed
// CheckSetOptions. Every field not given goes back as the device reported it, texts byte for
// byte. Refused when what the device reports leaves the command incomplete (no name, no relay
// address, port 0) or makes a given option unused (addresses while it uses DHCP), and when the
// addressing it would leave the device with breaks the address rules (beside this PC's
// networks, `pc`).
SetPlan PlanSetCommand(protocol::DeviceFamily family, const std::vector<protocol::Byte>& record,
                       const SetOptions& options, std::span<const protocol::LocalNetwork> pc = {});

} // namespace nimbrax::cli
