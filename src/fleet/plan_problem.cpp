/*
 * Words a plan problem for people, and gives callers its reason and the gravest kind in a list.
 */
#include "fleet/plan_problem.h"

namespace nimbrax::fleet {

std::string DescribeProblem(const PlanProblem& problem) {
    std::string where;
    if (problem.entry != 0) {
        where = "entry " + std::to_string(problem.entry);
        const std::string device = problem.mac +
                                   (problem.mac.empty() || problem.family.empty() ? "" : " ") +
                                   problem.family;
        if (!device.empty()) {
            where += " (" + device + ")";
        }
    } else if (!problem.mac.empty()) {
        where = problem.mac + (problem.family.empty() ? "" : " " + problem.family);
    }
    if (!problem.field.empty()) {
        where += (where.empty() ? "" : ", ") + problem.field;
    }
    return where.empty() ? problem.why : where + ": " + problem.why;
}

Reason ReasonOf(const PlanProblem& problem) {
    // A Text reason without values says nothing by itself, so `why` is passed on in its place.
    if (problem.reason.code == ProblemCode::Text && problem.reason.values.empty()) {
        return TextReason(problem.why);
    }
    return problem.reason;
}

std::optional<ProblemKind> WorstProblem(const std::vector<PlanProblem>& problems) {
    std::optional<ProblemKind> worst;
    for (const PlanProblem& problem : problems) {
        // ProblemKind is declared from gravest to lightest, so the smaller number wins: BadPlan
        // (0) beats WrongPassword (2). Reordering the enum would change the result.
        if (!worst || static_cast<int>(problem.kind) < static_cast<int>(*worst)) {
            worst = problem.kind;
        }
    }
    return worst;
}

} // namespace nimbrax::fleet
