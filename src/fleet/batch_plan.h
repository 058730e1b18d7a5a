#pragma once

#include "fleet/plan_check.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What the window's batch dialog asks of the selected devices, as planned devices: the same
// values for every device, names from a pattern and addresses from a range.
namespace nimbrax::fleet {

struct BatchSettings {
    protocol::DeviceFamily family = protocol::DeviceFamily::UB;
    // The ticked fields only, each as the user typed or picked it (a value name, a number, a
    // dotted address, a text): every device of the family takes them.
    std::vector<std::pair<std::string, std::string>> values;
    SecretSettings secrets; // ticked Wi-Fi passwords
    // "sensor-{n}": n counts from `nameStart` in the order the devices are given.
    std::optional<std::string> namePattern;
    std::int64_t nameStart = 1;
    // "10.1.0.10-10.1.0.200": each device the pool's next free address, in the given order.
    std::optional<std::string> addressRange;
};

// The name a pattern gives the device counted `n`; none when it holds no "{n}".
std::optional<std::string> NameFromPattern(const std::string& pattern, std::int64_t n);

// The settings for each of `selected` (in the list's order) of the batch's family; devices of
// other families are left out. Problems: a value of the wrong kind, a key that is no setting,
// a pattern without {n}, a range that does not parse, crosses the edge of a device's network or
// holds too few free addresses (as an address pool gives them: no address a device of `found`
// or the PC (`local`) has, nor one the address rules refuse). Whether each value fits its field
// is CheckPlan's, so the preview marks it on the device's row.
std::variant<std::vector<PlannedDevice>, std::vector<PlanProblem>>
PlanBatch(const BatchSettings& batch, const std::vector<FoundDevice>& selected,
          const std::vector<FoundDevice>& found, const std::vector<protocol::LocalNetwork>& local);

} // namespace nimbrax::fleet
