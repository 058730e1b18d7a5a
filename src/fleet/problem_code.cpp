/*
 * Translates the protocol model's problems into the fleet's reason codes. Value problems go
 * through a switch on their issue, address problems through a table that is also read backwards to
 * get from a code to its fault. Where no code applies, both paths fall back to TextReason with the
 * problem's own detail, so a reason is produced in every case.
 */
#include "fleet/problem_code.h"

#include <algorithm>
#include <array>

namespace nimbrax::fleet {
namespace {

using protocol::AddressFault;

struct AddressCode {
    AddressFault fault;
    ProblemCode code;
};

// Each fault and each code stands here once, which lets the table be searched from either side.
// The size must equal the number of rows: a spare element would be zeroed, its code would be
// ProblemCode::Text, and AddressFaultOf(Text) would then return a fault.
constexpr std::array<AddressCode, 13> kAddressCodes{{
    {AddressFault::Unspecified, ProblemCode::AddressUnspecified},
    {AddressFault::LimitedBroadcast, ProblemCode::AddressLimitedBroadcast},
    {AddressFault::Loopback, ProblemCode::AddressLoopback},
    {AddressFault::Multicast, ProblemCode::AddressMulticast},
    {AddressFault::Reserved, ProblemCode::AddressReserved},
    {AddressFault::NetworkAddress, ProblemCode::AddressOfItsNetwork},
    {AddressFault::NetworkBroadcast, ProblemCode::BroadcastOfItsNetwork},
    {AddressFault::PcAddress, ProblemCode::AddressOfThisPc},
    {AddressFault::PcBroadcast, ProblemCode::BroadcastOfPcNetwork},
    {AddressFault::NotContiguous, ProblemCode::NetmaskNotContiguous},
    {AddressFault::PrefixOutOfRange, ProblemCode::NetmaskPrefixOutOfRange},
    {AddressFault::OutsideNetwork, ProblemCode::GatewayOutsideNetwork},
    {AddressFault::OwnAddress, ProblemCode::GatewayIsOwnAddress},
}};

} // namespace

Reason TextReason(std::string text) {
    return {ProblemCode::Text, {std::move(text)}};
}

Reason ReasonOf(const protocol::ValueProblem& problem) {
    using protocol::ValueIssue;
    // The values pass through unchanged, so the model must give them in the order the code lists
    // them: for NumberNotFrom the number, then the lowest and the highest.
    const auto coded = [&](ProblemCode code) {
        return Reason{code, problem.values};
    };
    // There is no default, so a compiler that checks enum switches can point out an issue added
    // without a case. Until it has one, it ends as text below, like Unnamed.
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
    case ValueIssue::NotAFlag:
        return coded(ProblemCode::NotAFlag);
    case ValueIssue::NumberNotFlag:
        return coded(ProblemCode::NumberNotFlag);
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
    case ValueIssue::HoldsNul:
        return coded(ProblemCode::HoldsNul);
    }
    return TextReason(problem.detail);
}

// `detailed` picks the command line's words and nothing else; the reason is the same either way,
// and a text reason carries the detail even when `why` is the message.
Cause CauseOf(const protocol::ValueProblem& problem, bool detailed) {
    return {detailed ? problem.detail : problem.message, ReasonOf(problem)};
}

Cause CauseOf(const protocol::AddressProblem& problem) {
    const auto coded = std::ranges::find(kAddressCodes, problem.fault, &AddressCode::fault);
    if (coded == kAddressCodes.end()) {
        return {problem.detail(), TextReason(problem.detail())};
    }
    // Both values are passed whatever the fault, address first: OutsideNetwork becomes
    // GatewayOutsideNetwork with the address and then the network.
    return {problem.detail(), {coded->code, {problem.address, problem.network}}};
}

std::optional<protocol::AddressFault> AddressFaultOf(ProblemCode code) {
    const auto coded = std::ranges::find(kAddressCodes, code, &AddressCode::code);
    return coded == kAddressCodes.end() ? std::nullopt : std::optional(coded->fault);
}

} // namespace nimbrax::fleet
