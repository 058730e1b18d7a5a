#pragma once

#include "fleet/plan_problem.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A plan as `find` prints it: a JSON array of objects (`find --json`) or a CSV with a header
// line (`find --csv`), one device per entry, named by its `mac` and `family`. Read here into
// keyed entries; what the keys and values may be is the settings model's to check.
namespace nimbrax::fleet {

// A plan larger than this is no plan (a backup of some 10,000 devices fits).
inline constexpr std::size_t kPlanFileLimit = 8 << 20;

struct PlanEntry {
    std::size_t number = 0; // 1 for the first device
    protocol::MacAddress mac{};
    protocol::DeviceFamily family = protocol::DeviceFamily::Server;
    // Every key as given, `mac` and `family` included. From a CSV every value is the cell's
    // text, control characters and the leading ' that keeps a spreadsheet from reading a
    // formula taken back out.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    bool fromCsv = false;
};

using PlanRead = std::variant<std::vector<PlanEntry>, std::vector<PlanProblem>>;

// The entries of a plan's text, or every problem found in it: not JSON or CSV, empty, an
// entry that is not an object, a missing or malformed `mac` or `family`, one MAC twice.
PlanRead ParsePlan(std::string_view text);
// The same from a file, or standard input for "-", of at most kPlanFileLimit bytes.
PlanRead ReadPlanFile(const std::string& path);

// A CSV cell as `find --csv` wrote it, back to the text it stands for; the error says why
// it cannot be.
std::variant<std::string, std::string> UnescapeCsvText(std::string_view cell);

} // namespace nimbrax::fleet
