#pragma once

#include "protocol/bytes.h"

// The MAC-clash rule of every find, report and check: one host only may answer for a device.
// The protocol has no authentication, so a second host answering for a MAC (a second device
// given that MAC, or a host forging replies) is told apart only by where its answer came from.
namespace nimbrax::report {

// Where an answer for a MAC came from: the sender's address and the interface it came in on.
struct AnswerSource {
    protocol::Ipv4Address sender{};
    unsigned interfaceIndex = 0;

    bool operator==(const AnswerSource&) const = default;
};

// Two answers for one MAC clash when they differ, or when they came from two addresses or in on
// two interfaces, whatever settings they carry.
bool AnswersClash(bool answersDiffer, const AnswerSource& first, const AnswerSource& other);

} // namespace nimbrax::report
