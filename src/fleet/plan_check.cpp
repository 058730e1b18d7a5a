/*
 * Checks a plan of wanted settings against the devices that answered a find, and prepares the
 * command for those that can be changed. ReadPlannedDevices turns plan entries into typed wishes;
 * CheckPlan matches them to found devices by family and MAC, works out changes, notes, diff and
 * command, then looks for address clashes across the whole plan; CheckPasswords compares the
 * passwords given with the reported ones. A plan refers to its found device by index, so CheckPlan
 * and CheckPasswords must get the same unchanged list. Problems are gathered instead of stopping
 * at the first.
 */
#include "fleet/plan_check.h"

#include "protocol/address_rules.h"
#include "protocol/display_format.h"
#include "protocol/message_fields.h"
#include "protocol/setting_values.h"
#include "report/device_report.h"

#include <map>

namespace nimbrax::fleet {

using namespace protocol;
using report::ReportField;
using report::ReportFields;
using report::ReportText;
using Json = nlohmann::ordered_json;

namespace {

std::string MacText(const MacAddress& mac) {
    return FormatMacUpper(mac);
}

// An empty field marks a problem of the device as a whole, such as not answering; otherwise it is
// the key of the field concerned.
PlanProblem ProblemOf(const PlannedDevice& device, std::string field, Cause cause,
                      ProblemKind kind) {
    return {device.entry,           MacText(device.mac),  std::string(Traits(device.family).key),
            std::move(field),       std::move(cause.why), kind,
            std::move(cause.reason)};
}

// A string comes out bare, where dump would put quotes round it. The number 5 and the text "5"
// both give 5, so a CSV cell and a JSON value compare alike.
std::string Shown(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// What find prints for a field of the device, as text.
std::optional<std::string> PrintedValue(const FoundDevice& device, const std::string& key) {
    for (const ReportField& field : ReportFields({device.adapter, device.family, device.record})) {
        if (field.key == key) {
            return ReportText(field.value);
        }
    }
    return std::nullopt;
}

std::string Described(const FoundDevice& device) {
    return MacText(device.mac()) + " (" + std::string(Traits(device.family).key) + ")";
}

// The settings that differ, and notes for what is left as it is.
void FindChanges(DevicePlan& plan, const FoundDevice& device) {
    const PlannedDevice& planned = plan.planned;
    const DeviceSettings reported = ReportedState(device.family, device.record);
    const DeviceSettings asked = AskedOver(reported, planned.wanted);
    for (const protocol::FieldChange& change : Difference(reported, asked)) {
        const std::string key(change.row->key);
        // No command carries it: asked, it would only come back as not taken.
        if (RoleOf(device.family, key) != KeyRole::Setting) {
            plan.notes.push_back(key + " left as the device reports it: no command can change it");
            continue;
        }
        // The value is the plan's own. at throws for a missing key, so this relies on Difference
        // naming only fields that wanted holds.
        plan.changes[key] = planned.wanted.at(key);
    }
    // Addresses the device would not use while it takes them by DHCP.
    for (const FieldRow& row : RowsOf(device.family)) {
        const auto address = plan.changes.find(row.key);
        const std::string dhcp(row.usedUnless);
        if (address == plan.changes.end() || dhcp.empty() ||
            planned.wanted.value(dhcp, plan.reported.value(dhcp, Json())) != 1) {
            continue;
        }
        plan.notes.push_back(std::string(row.key) + " " + Shown(*address) +
                             " left out: the device takes its addresses by DHCP (give " + dhcp +
                             " 0 to set it)");
        // Erased only after the note has read the value, since the erase invalidates this
        // iterator. The loop walks the family's rows, not the changes, so it is not disturbed.
        plan.changes.erase(address);
    }
    for (const auto& [key, value] : planned.readOnly.items()) {
        const auto printed = PrintedValue(device, key);
        // A plan may repeat what the device reports without a note; only a differing value is a
        // wish that cannot be met. A field the report lacks gives no note either.
        if (printed && *printed != Shown(value)) {
            plan.notes.push_back(key + " left as the device reports it: no command can change it");
        }
    }
}

// Each change as the device reports it and as it is asked, in the family's order.
void Describe(DevicePlan& plan) {
    for (const auto& [key, value] : plan.changes.items()) {
        plan.diff.push_back({key, plan.reported[key], value});
    }
    // Secrets follow the settings, by name alone: their value is not used here and so cannot reach
    // the diff.
    for (const auto& [key, value] : plan.planned.secrets) {
        plan.diff.push_back({key, "(set)", "(changed)"});
    }
}

// The address a device keeps or is to take, when it is a fixed one.
std::optional<std::string> FinalAddress(const Settings& reported, const Settings& changes) {
    if (changes.value("dhcp", reported.value("dhcp", Json(0))) == 1) {
        return std::nullopt;
    }
    const std::string ip = changes.value("ip", reported.value("ip", std::string()));
    return ip.empty() || ip == "0.0.0.0" ? std::nullopt : std::optional(ip);
}

void CheckAddresses(std::vector<DevicePlan>& plans, const std::vector<FoundDevice>& found,
                    std::vector<PlanProblem>& problems) {
    std::map<std::size_t, const DevicePlan*> planOf;
    for (const DevicePlan& plan : plans) {
        if (plan.found) {
            planOf[*plan.found] = &plan;
        }
    }
    std::vector<std::optional<std::string>> finals;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto planned = planOf.find(i);
        finals.push_back(planned != planOf.end()
                             ? FinalAddress(planned->second->reported, planned->second->changes)
                             : FinalAddress(ReportedSettings(found[i].family, found[i].record),
                                            Settings::object()));
    }
    for (const DevicePlan& plan : plans) {
        // Only an address the plan changes is checked; a clash between devices whose ip stays as
        // it is goes unreported.
        if (!plan.found || !plan.changes.contains("ip") || !finals[*plan.found]) {
            continue;
        }
        const std::string address = *finals[*plan.found];
        const FoundDevice& self = found[*plan.found];
        for (std::size_t j = 0; j < found.size(); ++j) {
            const FoundDevice& other = found[j];
            // Told by family and MAC, not by index: one device can be in found more than once and
            // would otherwise clash with itself.
            const bool itself = other.family == self.family && other.mac() == self.mac();
            // An address is taken only if the other device is on the same adapter. An empty final
            // differs from any text, so devices on DHCP are passed over.
            if (itself || other.adapter != self.adapter || finals[j] != address) {
                continue;
            }
            const auto planned = planOf.find(j);
            const bool inPlan = planned != planOf.end();
            const bool given = inPlan && planned->second->changes.contains("ip");
            // When two plans give the same address, each is reported against the other, which
            // makes two problems.
            const ProblemCode code = given    ? ProblemCode::AddressAlsoGiven
                                     : inPlan ? ProblemCode::AddressKept
                                              : ProblemCode::AddressOfOther;
            problems.push_back(
                ProblemOf(plan.planned, "ip",
                          {address + (given ? " is also given to " + Described(other)
                                            : " is used by " + Described(other) +
                                                  (inPlan ? ", which the plan leaves there"
                                                          : ", which is not in the plan")),
                           {code, {address, Described(other)}}},
                          ProblemKind::DoesNotFit));
        }
    }
}

} // namespace

// Returns either the devices or the problems of all entries, never both: one bad field refuses the
// whole plan. The secrets of a planned device are not filled here, since a password in the plan is
// itself a problem.
std::variant<std::vector<PlannedDevice>, std::vector<PlanProblem>>
ReadPlannedDevices(const std::vector<PlanEntry>& entries) {
    std::vector<PlannedDevice> planned;
    std::vector<PlanProblem> problems;
    for (const PlanEntry& entry : entries) {
        PlannedDevice device;
        device.entry = entry.number;
        device.mac = entry.mac;
        device.family = entry.family;
        const std::string family(Traits(entry.family).key);
        for (const auto& [key, value] : entry.values.items()) {
            const KeyRole role = RoleOf(entry.family, key);
            // An empty CSV cell is passed over unless its column is a setting, so an empty
            // password column does no harm, while "" for a password in a plan not from CSV is a
            // problem. An empty cell of a setting goes on to ReadSettingValue, which decides about
            // it.
            const bool blank = entry.fromCsv && value == "";
            if (role == KeyRole::Identity || (blank && role != KeyRole::Setting)) {
                continue;
            }
            if (role == KeyRole::Ignored) {
                // Only a device's own fields: the adapter or the marks are no wish of the plan.
                if (FindField(entry.family, Message::FindReply, key) != nullptr) {
                    // Kept apart from wanted, so no command is built from it; FindChanges only
                    // compares it with the report.
                    device.readOnly[key] = value;
                }
            } else if (role == KeyRole::Unknown) {
                problems.push_back(ProblemOf(
                    device, key,
                    {family + " devices have no such field", {ProblemCode::NoSuchField, {family}}},
                    ProblemKind::BadPlan));
            } else if (role == KeyRole::Secret) {
                problems.push_back(ProblemOf(
                    device, key,
                    key == "password"
                        ? Cause{"a plan holds no passwords: give the device password with "
                                "--password-file or --secrets",
                                {ProblemCode::PasswordInPlan, {}}}
                        : Cause{"a plan holds no passwords: a Wi-Fi password is not set from a "
                                "plan",
                                {ProblemCode::WifiPasswordInPlan, {}}},
                    ProblemKind::BadPlan));
            } else {
                auto read = ReadSettingValue(entry.family, key, value, entry.fromCsv);
                if (const auto* error = std::get_if<ValueError>(&read)) {
                    problems.push_back(
                        ProblemOf(device, key, {error->why, error->reason}, ProblemKind::BadPlan));
                } else {
                    // wanted holds the value as ReadSettingValue returned it, not the plan's raw
                    // one; the comparison and the command work from that.
                    device.wanted[key] = std::get<Json>(std::move(read));
                }
            }
        }
        planned.push_back(std::move(device));
    }
    if (!problems.empty()) {
        return problems;
    }
    return planned;
}

// Why a planned device is not among those found: a MAC given with the wrong family answered
// the find all the same, as its own family.
Cause Unanswered(const PlannedDevice& device, const std::vector<FoundDevice>& found) {
    // CheckPlan calls this only when no found device has both this family and this MAC, so a match
    // on the MAC alone must be of another family.
    const auto other = std::ranges::find_if(
        found, [&](const FoundDevice& one) { return one.mac() == device.mac; });
    if (other == found.end()) {
        return {"did not answer the find", {ProblemCode::DidNotAnswer, {}}};
    }
    const std::string family(Traits(other->family).key);
    return {"answered the find as a " + family + " device, not " +
                std::string(Traits(device.family).key),
            {ProblemCode::OtherFamily, {family}}};
}

// True only when found is set, and CheckPasswords relies on that when it indexes with *plan.found.
// A Server device is changed without a password being asked for.
bool NeedsPassword(const DevicePlan& plan) {
    return plan.found && plan.changing() && plan.planned.family != DeviceFamily::Server;
}

// A missing password and a differing one are both of kind WrongPassword; their codes tell them
// apart.
std::vector<PlanProblem> CheckPasswords(const CheckedPlan& checked,
                                        const std::vector<FoundDevice>& found,
                                        const PasswordSource& passwords) {
    std::vector<PlanProblem> problems;
    for (const DevicePlan& plan : checked.devices) {
        if (!NeedsPassword(plan)) {
            continue;
        }
        std::optional<std::string> given = passwords.every;
        // The list by MAC replaces the common password altogether: a device missing from it has no
        // password, even when every is set.
        if (passwords.byMac != nullptr) {
            const auto secret = passwords.byMac->find(plan.planned.mac);
            given = secret == passwords.byMac->end() ? std::nullopt : std::optional(secret->second);
        }
        if (!given) {
            problems.push_back(ProblemOf(
                plan.planned, "password",
                passwords.byMac != nullptr
                    ? Cause{"no password for it in the secrets file",
                            {ProblemCode::NoSecretForIt, {}}}
                    : Cause{"no device password was given", {ProblemCode::NoDevicePassword, {}}},
                ProblemKind::WrongPassword));
        } else if (*given != ReportedPassword(plan.planned.family, found[*plan.found].record)) {
            problems.push_back(ProblemOf(plan.planned, "password",
                                         {"the password given does not match the device's",
                                          {ProblemCode::WrongPassword, {}}},
                                         ProblemKind::WrongPassword));
        }
    }
    return problems;
}

// Returns one DevicePlan for each planned device, in the same order, whether it fits or not. The
// steps build on each other: FindChanges reads reported for the DHCP rule, Describe and the checks
// read the changes it leaves, and the command comes last.
CheckedPlan CheckPlan(std::vector<PlannedDevice> planned, const std::vector<FoundDevice>& found,
                      const std::vector<LocalNetwork>& local) {
    CheckedPlan checked;
    std::map<std::pair<DeviceFamily, MacAddress>, std::vector<std::size_t>> byDevice;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Indexes are added in rising order, so the front one is the first answer in found, and
        // the plan is checked against that one.
        byDevice[{found[i].family, found[i].mac()}].push_back(i);
    }
    for (PlannedDevice& device : planned) {
        DevicePlan plan;
        plan.planned = std::move(device);
        const auto matches = byDevice.find({plan.planned.family, plan.planned.mac});
        if (matches == byDevice.end()) {
            checked.problems.push_back(ProblemOf(plan.planned, "", Unanswered(plan.planned, found),
                                                 ProblemKind::DoesNotFit));
            // Kept with found unset, so the device still shows in the result while NeedsPassword
            // and CheckAddresses pass it by.
            checked.devices.push_back(std::move(plan));
            continue;
        }
        const FoundDevice& first = found[matches->second.front()];
        // Each secret is tried alone, with no settings beside it, and dropped when Unapplied
        // returns nothing for it. This must come before Describe and BuildSetCommand, or a dropped
        // secret would still be shown as changed and sent.
        std::erase_if(plan.planned.secrets, [&](const auto& secret) {
            return Unapplied(first.family, Settings::object(), {secret}, first.record).empty();
        });
        // Repeated answers are no problem in themselves, only when AnswersClash reports one
        // against the first.
        const bool several = std::ranges::any_of(
            matches->second, [&](std::size_t i) { return AnswersClash(first, found[i]); });
        plan.found = matches->second.front();
        plan.reported = ReportedSettings(first.family, first.record);
        FindChanges(plan, first);
        Describe(plan);
        if (several) {
            checked.problems.push_back(
                ProblemOf(plan.planned, "",
                          {"more than one host answers for it (a second "
                           "device with that MAC, or a host forging its replies)",
                           {ProblemCode::SeveralHosts, {}}},
                          ProblemKind::DoesNotFit));
        }
        // The checks go on after a misfit, so one pass reports all the fields that do not fit.
        bool fits = true;
        for (const auto& [key, value] : plan.changes.items()) {
            if (auto problem = FitProblem(plan.planned.family, key, value)) {
                checked.problems.push_back(
                    ProblemOf(plan.planned, key, *problem, ProblemKind::DoesNotFit));
                fits = false;
            }
        }
        // Built from changes, not from wanted: an address left out because of DHCP will not be
        // sent and must not raise a problem here.
        const DeviceSettings reported = ReportedState(first.family, first.record);
        for (const AddressProblem& problem :
             AddressingProblems(reported, AskedOver(reported, plan.changes), local)) {
            checked.problems.push_back(ProblemOf(plan.planned, std::string(problem.row->key),
                                                 CauseOf(problem), ProblemKind::DoesNotFit));
            fits = false;
        }
        // command stays unset when nothing changes or a value does not fit. Clashing answers do
        // not clear fits, and address clashes are found only later, so a command being set does
        // not mean that problems is empty.
        if (plan.changing() && fits) {
            auto command = BuildSetCommand(plan.planned.family, first.record, plan.changes,
                                           plan.planned.secrets);
            if (const auto* refusal = std::get_if<Cause>(&command)) {
                checked.problems.push_back(
                    ProblemOf(plan.planned, "", *refusal, ProblemKind::DoesNotFit));
            } else {
                plan.command = std::get<std::vector<Byte>>(std::move(command));
            }
        }
        checked.devices.push_back(std::move(plan));
    }
    // Needs the finished changes of all plans, so it cannot move into the loop: a later device may
    // give up or take the address of an earlier one.
    CheckAddresses(checked.devices, found, checked.problems);
    return checked;
}

} // namespace nimbrax::fleet
