#pragma once

#include "fleet/apply.h"

#include <ostream>
#include <string>
#include <vector>

namespace nimbrax::cli {

// The run as one JSON object for scripts: the run id, whether it was a check and whether
// anything was sent, each device with its result and changes, every problem.
std::string ApplyJson(const fleet::ApplyReport& report);

// "<mac> <family> <field>: <before> → <after>" for every change, device texts escaped.
std::vector<std::string> DiffLines(const fleet::ApplyReport& report);

// For people: the devices that changed or failed, one line each, then a summary on `out`;
// problems, notes and errors on `err`.
void PrintApplyText(const fleet::ApplyReport& report, bool diff, std::ostream& out,
                    std::ostream& err);

// The problems of a plan that could not be read, for people or as the JSON of a refused run.
void PrintProblems(const std::vector<fleet::PlanProblem>& problems, bool json, std::ostream& out,
                   std::ostream& err);

} // namespace nimbrax::cli
