#pragma once

#include "fleet/apply.h"
#include "fleet/shown_change.h"

#include <map>
#include <string>
#include <vector>

// What a batch's results show of a run: each device with its result, its changes and why it is
// not as asked, not sent or without an answer; how many devices came to each result.
namespace nimbrax::fleet {

struct ResultRow {
    std::string mac;    // as find prints it
    std::string family; // its key
    DeviceResult result = DeviceResult::NotSent;
    std::vector<ShownChange> changes;
    std::vector<Reason> reasons;
};

struct Results {
    std::vector<ResultRow> rows; // in the plan's order
    std::map<DeviceResult, std::size_t> counts;
};

Results ResultsOf(const ApplyReport& report);

} // namespace nimbrax::fleet
