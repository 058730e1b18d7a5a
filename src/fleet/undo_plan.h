#pragma once

#include "fleet/journal.h"
#include "fleet/plan_file.h"

#include <string>
#include <variant>
#include <vector>

namespace nimbrax::fleet {

struct UndoPlan {
    std::string run;
    std::vector<PlanEntry> entries; // each device's settings before the run, for what it asked
    std::vector<std::string> notes; // what cannot be undone, and why
};

// The run (by id, or the last one that wrote for "") as a plan of its before-states: for each
// device it wrote, the values the device reported before the run of the fields the run asked
// for. Commands that never left are left out; passwords were never journaled and cannot come
// back. The error says why there is nothing to undo.
std::variant<UndoPlan, std::string> PlanUndo(const JournalReading& journal, const std::string& run);

} // namespace nimbrax::fleet
