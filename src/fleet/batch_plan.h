#pragma once

#include "fleet/plan_check.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// What the window's batch dialog asks of the selected devices, as planned devices: the same
// values for every device, names from a pattern and addresses from a range.
namespace nimbrax::fleet {

// A line of the batch dialog: a field the family's set command carries.
struct BatchField {
    enum class Kind {
        Choice,       // one of the field's value names
        Text,         // a number, an address or a text, typed
        Secret,       // a Wi-Fi password, typed unseen
        NamePattern,  // each device its own name, counted
        AddressRange, // each device its own address, from a range
    };
    std::string key;
    Kind kind = Kind::Text;
    std::span<const protocol::ValueName> names{}; // a choice's
    bool flag = false;                            // a choice of on and off
    std::size_t maxChars = 0;                     // a typed text's limit; 0: none of its own
};

// The lines for the family's devices, in the field table's order with the name and the address
// last; a field no command of the family changes (the server family's name) has none.
std::vector<BatchField> BatchFields(protocol::DeviceFamily family);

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

// The settings several selected devices report alike, and those in which they differ, each in
// the field table's order.
struct SharedSettings {
    std::vector<std::string> same, different;
};
SharedSettings CompareSettings(const std::vector<FoundDevice>& devices);

// The name a pattern gives the device counted `n`; none when it holds no "{n}".
std::optional<std::string> NameFromPattern(const std::string& pattern, std::int64_t n);

// The settings for each of `selected` (in the list's order) of the batch's family; devices of
// other families are left out. Problems, each on the field it is about: a key that is no line
// of the family's, a value of the wrong kind or one its field cannot take, a pattern without
// {n} or whose names do not fit, a range missing, unreadable, crossing the edge of a device's
// network or with too few free addresses (as an address pool gives them: no address a device of
// `found` or the PC (`local`) has, nor one the address rules refuse). What a value asks of each
// device (its address against the others') is CheckPlan's, so the preview marks it on the
// device's row.
std::variant<std::vector<PlannedDevice>, std::vector<PlanProblem>>
PlanBatch(const BatchSettings& batch, const std::vector<FoundDevice>& selected,
          const std::vector<FoundDevice>& found, const std::vector<protocol::LocalNetwork>& local);

} // namespace nimbrax::fleet
