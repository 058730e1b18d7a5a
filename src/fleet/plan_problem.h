#pragma once

#include "fleet/problem_code.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nimbrax::fleet {

enum class ProblemKind {
    BadPlan,       // not a plan, a key or value of the wrong kind, a device given twice
    DoesNotFit,    // a value the field cannot take, an address clash, a device missing or
                   // answered for by several hosts
    WrongPassword, // the device password given does not match the device's (or none is given)
};

// One thing wrong with a plan or with what it asks of a device: where (the entry, its device,
// the field) and why. Every problem of a plan is listed before anything is sent.
struct PlanProblem {
    std::size_t entry = 0; // 1 for the plan's first device; 0 for the plan as a whole
    std::string mac;       // when the entry names one
    std::string family;
    std::string field; // empty: the entry or the plan as a whole
    std::string why;   // as the command line says it
    ProblemKind kind = ProblemKind::BadPlan;
    Reason reason{}; // `why` for other front ends to word; none: only `why` says it
};

// The kind that weighs most among the problems: a bad plan, then a value that does not fit,
// then a password; none for no problems.
std::optional<ProblemKind> WorstProblem(const std::vector<PlanProblem>& problems);

// "entry 3 (02:4E:58:02:00:01 ub), relayPort: why" for people.
std::string DescribeProblem(const PlanProblem& problem);

// The problem's reason; one given by its words alone (a plan file's reader) as those words.
Reason ReasonOf(const PlanProblem& problem);

} // namespace nimbrax::fleet
