/*
 * Joins the caller's comparison of contents with a member-by-member comparison of sources.
 */
#include "report/mac_clash.h"

namespace nimbrax::report {

bool AnswersClash(bool answersDiffer, const AnswerSource& first, const AnswerSource& other) {
    return answersDiffer || first != other;
}

} // namespace nimbrax::report
