/*
 * Collects setting options, checks them against a device family and lays them over a device's
 * reported settings to encode one set command. SetOptions::give builds the list of asked fields
 * that the other functions look up by key. CheckSetOptions needs only the family and so can run
 * before a device is found; PlanSetCommand makes the checks that depend on the find reply and does
 * not repeat the earlier ones. Both stop at the first problem they meet.
 */
#include "cli/set_plan.h"

#include "cli/exit_codes.h"
#include "protocol/device_settings.h"
#include "protocol/message_fields.h"
#include "protocol/setting_values.h"
#include "protocol/ub_protocol.h"
#include "report/terminal_text.h"

#include <algorithm>

namespace nimbrax::cli {

using namespace protocol;

namespace {

std::string OptionOf(const FieldRow& row) {
    return "--" + std::string(row.option);
}

// The family's own setting options: "--ip, --netmask, --gateway and --dhcp".
std::string OptionsOf(DeviceFamily family) {
    std::vector<std::string> options;
    for (const FieldRow& row : RowsOf(family)) {
        if (!row.option.empty()) {
            options.push_back(OptionOf(row));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // The separator goes before each option but the first: with four options, i = 1 and 2 get
        // a comma and i = 3, where i + 1 equals the size, gets the "and". A single option stands
        // alone.
        text += (i == 0 ? "" : (i + 1 == options.size() ? " and " : ", ")) + options[i];
    }
    return text;
}

// The reason is chosen by family alone, so each text has to hold for whichever option the family
// has no field for.
std::string ForeignText(DeviceFamily family) {
    switch (family) {
    case DeviceFamily::Server:
        return "the server family takes only " + OptionsOf(family);
    case DeviceFamily::UB:
        return "UB devices have no Wi-Fi settings and no group";
    case DeviceFamily::UB3:
    case DeviceFamily::UBQuin:
        break;
    }
    return "only UB Quin devices have a group";
}

const AskedField* Asked(const std::vector<AskedField>& asked, std::string_view key) {
    const auto found = std::ranges::find(asked, key, &AskedField::key);
    return found == asked.end() ? nullptr : &*found;
}

// A null value (a field not reported) and a value that is no integer both count as off, so callers
// can pass the result of find() unchecked.
bool IsOn(const SettingValue* value) {
    const auto* number = value ? std::get_if<std::int64_t>(value) : nullptr;
    return number && *number == 1;
}

// The first asked field the device ignores while the flag is on (an address under DHCP).
const AskedField* UnusedUnder(const std::vector<AskedField>& asked, DeviceFamily family,
                              const FieldRow& flag) {
    // usedUnless holds the key of the flag that makes a field unused. Callers pass every row of
    // the family as the flag; one that no asked field's row names gives null.
    const auto found = std::ranges::find_if(asked, [&](const AskedField& field) {
        const FieldRow* row = FindRow(family, field.key);
        return row && row->usedUnless == flag.key;
    });
    return found == asked.end() ? nullptr : &*found;
}

const FieldRow* OptionRow(std::string_view option) {
    for (const FieldRow* row : SettingOptionRows()) {
        if (row->option == option) {
            return row;
        }
    }
    return nullptr;
}

} // namespace

std::vector<const FieldRow*> SettingOptionRows() {
    std::vector<const FieldRow*> rows;
    for (std::string_view key : EveryKey()) {
        if (const FieldRow* row =
                AnyRow(key, [](const FieldRow& r) { return !r.option.empty(); })) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::optional<std::string> SetOptions::give(std::string_view option, std::string_view text) {
    const std::string name = "--" + std::string(option);
    // Only rows with a setting option are searched, so a field that cannot be set from the command
    // line is refused like an unknown name.
    const FieldRow* row = OptionRow(option);
    if (row == nullptr) {
        return name + ": not a setting";
    }
    auto parsed = ParseValue(*row, text);
    if (const auto* problem = std::get_if<ValueProblem>(&parsed)) {
        return name + ": " + problem->message;
    }
    // An option given twice keeps its last value. The earlier one is dropped only after the new
    // text has parsed, so a bad text leaves the list as it was.
    std::erase_if(asked, [row](const AskedField& field) { return field.key == row->key; });
    const auto keys = EveryKey();
    const auto place = [&](std::string_view key) {
        return std::ranges::find(keys, key);
    };
    // Keeps the list in EveryKey's order whatever the order of the options: with fields at places
    // 0 and 3 present, one at place 2 goes in before the 3. When no later field is present, this
    // is the end of the list.
    const auto after = std::ranges::find_if(
        asked, [&](const AskedField& field) { return place(field.key) > place(row->key); });
    asked.insert(after, {row->key, name, std::move(std::get<SettingValue>(parsed))});
    return std::nullopt;
}

std::vector<AskedField> AskedFields(const SetOptions& options) {
    return options.asked;
}

std::optional<OptionProblem> CheckSetOptions(DeviceFamily family, const SetOptions& options) {
    const std::vector<AskedField>& asked = options.asked;
    for (const AskedField& field : asked) {
        // This has to come first: the checks below take it that every asked field exists in the
        // family's set command.
        if (!FindField(family, Message::SetCommand, field.key)) {
            return OptionProblem{kExitUsage, field.option + ": " + ForeignText(family)};
        }
    }
    // Catches only a flag given as on in the same command. A flag that is on in the device but not
    // given is not known here and is left to PlanSetCommand.
    for (const FieldRow& flag : RowsOf(family)) {
        const AskedField* unused = UnusedUnder(asked, family, flag);
        const AskedField* given = Asked(asked, flag.key);
        if (unused && given && IsOn(&given->value)) {
            return OptionProblem{kExitUsage, unused->option +
                                                 ": the device would not use it with " +
                                                 given->option + " on"};
        }
    }
    for (const AskedField& field : asked) {
        if (auto problem = FitProblem(family, Message::SetCommand, field)) {
            return OptionProblem{kExitRefused, *problem};
        }
    }
    return std::nullopt;
}

SetPlan PlanSetCommand(DeviceFamily family, const std::vector<Byte>& record,
                       const SetOptions& options, std::span<const LocalNetwork> pc) {
    const std::vector<AskedField>& asked = options.asked;
    const DeviceSettings reported = ReadSettings(family, record);
    for (const FieldRow& flag : RowsOf(family)) {
        const AskedField* unused = UnusedUnder(asked, family, flag);
        // A flag given as off lifts the refusal, since the command itself then switches it off;
        // one given as on beside an unused option was already turned down by CheckSetOptions.
        if (unused && !Asked(asked, flag.key) && IsOn(reported.find(flag.key))) {
            return Refusal{"the device takes its addresses by DHCP, so " + unused->option +
                           " would not be used: give " + OptionOf(flag) + " off as well"};
        }
    }
    DeviceSettings wanted = reported;
    for (const FieldRow& row : RowsOf(family)) {
        const SettingValue* value = reported.find(row.key);
        // Only values that would be echoed are tested. An asked field is skipped because its new
        // value replaces the unusable one, which is also the way out that the message names.
        if (value && !Asked(asked, row.key)) {
            if (auto unusable = UnusableReport(row, *value)) {
                // The device sent the value: escaped before a terminal shows it.
                return Refusal{report::EscapeControls(*unusable) + ": give " + OptionOf(row)};
            }
        }
    }
    for (const AskedField& field : asked) {
        wanted.put(field.key, field.value);
    }
    // Looks at the settings as they would be after the command, so a given address is judged
    // together with the reported fields it will stand beside.
    const auto problems = AddressingProblems(reported, wanted, pc);
    if (!problems.empty()) {
        // A field not given is named as the option that would change it.
        const AddressProblem& problem = problems.front();
        const AskedField* given = Asked(asked, problem.row->key);
        return Refusal{given != nullptr ? given->option + ": " + problem.message()
                                        : problem.message() + ": give " + OptionOf(*problem.row)};
    }
    // The last check: a text may have passed the rules above and still have no form in the
    // device's code page.
    const Encoded command = EncodeMessage(wanted, Message::SetCommand);
    if (!command) {
        return Refusal{"the " + std::string(command.refused->label) +
                       " holds a character the device code page cannot represent"};
    }
    return *command.bytes;
}

} // namespace nimbrax::cli
