#pragma once

#include "protocol/address_rules.h"
#include "protocol/setting_values.h"

#include <optional>
#include <string>
#include <vector>

// Why something of a plan cannot be done, or did not happen, as a code with the values its words
// name: each front end words it in its own language. The command line keeps its English texts
// beside it (a problem's `why`, an outcome's `message`).
namespace nimbrax::fleet {

// Each code lists the values it names, in their order.
enum class ProblemCode {
    Text, // words from elsewhere (a file's reader, the system): the text, shown as it stands

    // A plan's entry or a batch's value.
    NoSuchField,           // the family
    NotASetting,           // the family
    NotAPasswordField,     // the family
    PasswordInPlan,        // nothing
    WifiPasswordInPlan,    // nothing
    NotAText,              // the value as given
    NotAFlag,              // the text, the names ("1 (on) or 0 (off)")
    NotANumberOrName,      // the text, the names
    PatternWithoutCounter, // nothing
    RangeMissing,          // nothing
    RangeUnreadable,       // the range as given
    RangeBackwards,        // the range
    RangeFromZero,         // nothing
    RangeTooSmall,         // the free addresses, the devices
    RangeCrossesNetwork,   // the range, the network it begins in ("10.104.0.0/24")

    // What the model finds wrong with a value (protocol::ValueIssue).
    NotOneOfNames,     // the text
    NotANumber,        // the text
    NotANumberFrom,    // the text, the lowest and the highest number
    NumberNotFrom,     // the number, the lowest and the highest
    NumberNotNamed,    // the number, the names
    NumberNotFlag,     // the number, which is not 0 or 1
    Empty,             // nothing
    NotRelayAddress,   // the text
    NotAMac,           // the text
    NotAnAddress,      // the text
    TooManyCharacters, // the characters, the most the device takes
    NotInCodePage,     // nothing
    TooManyBytes,      // the bytes, the most the field holds
    HoldsNul,          // nothing
    NotWholeNumber,    // the number as read ("6000.0" for 6e3)

    // An address no device may take (protocol::AddressFault; AddressOfThisPc above is one too):
    // the address, and the network where the words name one ("10.1.0.0/16", or a prefix "/31").
    AddressUnspecified,
    AddressLimitedBroadcast,
    AddressLoopback,
    AddressMulticast,
    AddressReserved,
    AddressOfItsNetwork,
    BroadcastOfItsNetwork,
    BroadcastOfPcNetwork,
    NetmaskNotContiguous,
    NetmaskPrefixOutOfRange,
    GatewayOutsideNetwork,
    GatewayIsOwnAddress,

    // What a device reports against what is asked of it.
    DidNotAnswer,     // nothing
    OtherFamily,      // the family the device answered as ("ub")
    SeveralHosts,     // nothing
    UnusableReport,   // the field it reports unusably
    TextNotEncodable, // the field whose text the device code page cannot hold
    AddressOfThisPc,  // the address
    AddressAlsoGiven, // the address, the other device ("02:4E:58:02:00:01 (ub)")
    AddressKept,      // the address, the other device, which the plan leaves there
    AddressOfOther,   // the address, the other device, which is not in the plan
    NoSecretForIt,    // nothing: the secrets file has no password for it
    NoDevicePassword, // nothing
    WrongPassword,    // nothing

    // What became of a device that was to be sent a command.
    CancelledBeforeSent, // nothing
    EarlierSendFailed,   // nothing
    JournalUnwritable,   // nothing
    SendFailed,          // the adapter, the system's words
    NoAnswerAfter,       // nothing
    FindAfterNotSent,    // nothing
    NotTaken,            // the field, the value asked, the value the device reports ("" for none)
    SecretNotTaken,      // the field
};

struct Reason {
    ProblemCode code = ProblemCode::Text;
    std::vector<std::string> values;
};

// A reason with the command line's words for it.
struct Cause {
    std::string why;
    Reason reason;
};

// Words from elsewhere, to be shown as they stand.
Reason TextReason(std::string text);

// The model's problem with a value: its message (or, for callers that name the field, its
// detail) and its reason.
Reason ReasonOf(const protocol::ValueProblem& problem);
Cause CauseOf(const protocol::ValueProblem& problem, bool detailed);
// The address rules' problem: its detail (the field left for the caller to name) and its reason.
Cause CauseOf(const protocol::AddressProblem& problem);
// The address rules' fault a code stands for; none for a code of anything else.
std::optional<protocol::AddressFault> AddressFaultOf(ProblemCode code);

} // namespace nimbrax::fleet
