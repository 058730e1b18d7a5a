#pragma once

#include "fleet/apply.h"
#include "fleet/shown_change.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a batch's preview shows of a check: one row per device and field that changes, before
// and after, each with its problems; a row for what a problem names that no change does, for a
// device left as it is, for a problem of the plan as a whole and for an error.
namespace nimbrax::fleet {

struct PreviewRow {
    std::string mac;    // as find prints it; empty for the plan as a whole or an error
    std::string family; // its key; empty for an error
    std::string field;  // empty: the device or the plan as a whole
    std::optional<ShownChange> change; // what the field is and becomes, when it changes
    std::vector<Reason> problems;
    bool unchanged = false; // the device already reports what is asked

    bool marked() const { return !problems.empty(); }
};

struct Preview {
    std::vector<PreviewRow> rows;
    std::size_t devices = 0;  // planned
    std::size_t changing = 0; // to be sent a command
    std::size_t marked = 0;   // rows with a problem

    // Nothing is sent while a row is marked, nor when nothing would change.
    bool sendable() const { return marked == 0 && changing > 0; }
};

// A plan's problems sorted by what they are about: by device (MAC and family) and field ("" for
// the device as a whole), and those of the plan as a whole, in the order given.
struct GroupedProblems {
    std::map<std::pair<std::string, std::string>, std::map<std::string, std::vector<Reason>>>
        byDevice;
    std::vector<const PlanProblem*> wholePlan;
};
GroupedProblems GroupProblems(const std::vector<PlanProblem>& problems);

Preview PreviewOf(const ApplyReport& check);

} // namespace nimbrax::fleet
