#pragma once

#include "fleet/plan_problem.h"

#include <QString>

// The fleet's reasons worded in the window's language; values from devices, files and the
// system as they stand.
namespace nimbrax::batch {

QString ReasonWords(const fleet::Reason& reason);

// Several reasons of one row, one after the other.
QString ReasonsWords(const std::vector<fleet::Reason>& reasons);

// A problem with where it is: "항목 3 (02:4E:58:02:00:01 ub), 포트: …".
QString ProblemWords(const fleet::PlanProblem& problem);

} // namespace nimbrax::batch
