#include "fleet/problem_code.h"

namespace nimbrax::fleet {

Reason TextReason(std::string text) {
    return {ProblemCode::Text, {std::move(text)}};
}

Reason ReasonOf(const protocol::ValueProblem& problem) {
    using protocol::ValueIssue;
    const auto coded = [&](ProblemCode code) {
        return Reason{code, problem.values};
    };
    switch (problem.issue) {
    case ValueIssue::Unnamed:
        break;
    case ValueIssue::NotOneOfNames:
        return coded(ProblemCode::NotOneOfNames);
    case ValueIssue::NotANumber:
        return coded(ProblemCode::NotANumber);
    case ValueIssue::NotANumberFrom:
        return coded(ProblemCode::NotANumberFrom);
    case ValueIssue::NumberNotFrom:
        return coded(ProblemCode::NumberNotFrom);
    case ValueIssue::NumberNotNamed:
        return coded(ProblemCode::NumberNotNamed);
    case ValueIssue::Empty:
        return coded(ProblemCode::Empty);
    case ValueIssue::NotRelayAddress:
        return coded(ProblemCode::NotRelayAddress);
    case ValueIssue::NotAMac:
        return coded(ProblemCode::NotAMac);
    case ValueIssue::NotAnAddress:
        return coded(ProblemCode::NotAnAddress);
    case ValueIssue::TooManyCharacters:
        return coded(ProblemCode::TooManyCharacters);
    case ValueIssue::NotInCodePage:
        return coded(ProblemCode::NotInCodePage);
    case ValueIssue::TooManyBytes:
        return coded(ProblemCode::TooManyBytes);
    }
    return TextReason(problem.detail);
}

Cause CauseOf(const protocol::ValueProblem& problem, bool detailed) {
    return {detailed ? problem.detail : problem.message, ReasonOf(problem)};
}

} // namespace nimbrax::fleet
