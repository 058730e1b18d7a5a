#pragma once

#include "fleet/found_device.h"
#include "fleet/plan_file.h"
#include "fleet/plan_problem.h"
#include "fleet/plan_values.h"
#include "fleet/secrets_file.h"
#include "protocol/address_rules.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// Every check of a plan before anything is sent: first what the plan says on its own, then
// what it asks of the devices a find reported.
namespace nimbrax::fleet {

// What one entry asks of its device, read against the family's settings.
struct PlannedDevice {
    std::size_t entry = 0;
    protocol::MacAddress mac{};
    protocol::DeviceFamily family = protocol::DeviceFamily::Server;
    Settings wanted = Settings::object();   // the settings the entry gives
    SecretSettings secrets;                 // Wi-Fi passwords a front end asks for; never a plan's
    Settings readOnly = Settings::object(); // fields find prints that no command can change
};

// The entries' settings, or every problem: a key that is no field of the family, a password,
// a value of the wrong kind. A CSV cell left empty for a field the family does not have (the
// columns of other families) is no value.
std::variant<std::vector<PlannedDevice>, std::vector<PlanProblem>>
ReadPlannedDevices(const std::vector<PlanEntry>& entries);

struct FieldChange {
    std::string field;
    nlohmann::ordered_json before, after; // a password as "(set)" and "(changed)"
};

// A planned device matched with what the find reported of it.
struct DevicePlan {
    PlannedDevice planned;
    std::optional<std::size_t> found; // its device among the find's; none: it did not answer
    Settings reported = Settings::object();
    Settings changes = Settings::object(); // the wanted settings that differ from the reported
    std::vector<FieldChange> diff;
    std::vector<std::string> notes;      // what the plan gives but leaves as it is, and why
    std::vector<protocol::Byte> command; // the set command, when something is to change

    bool changing() const { return !changes.empty() || !planned.secrets.empty(); }
};

// The password of every I/O device: one for all, or one per MAC from a secrets file.
struct PasswordSource {
    std::optional<std::string> every;
    const Secrets* byMac = nullptr;
};

struct CheckedPlan {
    std::vector<DevicePlan> devices; // in the plan's order
    std::vector<PlanProblem> problems;
};

// Matches each planned device with the find's devices by family and MAC and checks what it
// asks: the device answered, and only one host answers for it; every changed value fits its
// field, and the addressing it leaves each interface with keeps the address rules (beside this
// PC's networks, `local`); what the device reports lets a command be built; no device is given
// an address another device keeps or is given.
CheckedPlan CheckPlan(std::vector<PlannedDevice> planned, const std::vector<FoundDevice>& found,
                      const std::vector<protocol::LocalNetwork>& local);

// Whether an I/O device is to be sent a command: those need the device password.
bool NeedsPassword(const DevicePlan& plan);

// For every I/O device that changes, whether `passwords` holds the device's password.
std::vector<PlanProblem> CheckPasswords(const CheckedPlan& checked,
                                        const std::vector<FoundDevice>& found,
                                        const PasswordSource& passwords);

} // namespace nimbrax::fleet
