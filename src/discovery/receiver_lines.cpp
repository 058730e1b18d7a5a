/*
 * Looks up the fixed debug line a receiver thread writes, by device family and, for
 * acknowledgements, by kind as well. The per-family lines are indexed by position, while the
 * acknowledgement lines carry their own key and are found by a linear search. Both tables are
 * constant data with static storage, so the references and views handed out stay valid for the
 * whole run and several receiver threads can read them without a lock.
 */
#include "discovery/receiver_lines.h"

#include <array>

namespace nimbrax::discovery {
namespace {

using protocol::AckKind;

// The UB Quin receiver names itself "UBQuin" in its exit line only.
constexpr std::array<ReceiverLines, 4> kLines{{
    {"HHHHH DetectorRecvThread exit..............",
     "HHHHH DetectorRecvThread recv G message ..............",
     "HHHHH DetectorRecvThread table full, further devices not stored.............. "},
    {"HHHHH DetectorRecvThreadUB exit..............",
     "HHHHH DetectorRecvThreadUB recv find message ..............",
     "HHHHH DetectorRecvThreadUB table full, further devices not stored.............. "},
    {"HHHHH DetectorRecvThreadUB3 exit..............",
     "HHHHH DetectorRecvThreadUB3 recv find message ..............",
     "HHHHH DetectorRecvThreadUB3 table full, further devices not stored.............. "},
    {"HHHHH DetectorRecvThreadUBQuin exit..............",
     "HHHHH DetectorRecvThreadQuin recv find message ..............",
     "HHHHH DetectorRecvThreadQuin table full, further devices not stored.............. "},
}};

// Family and ack together are the key: the same kind has one text for UB and another for UB3.
struct AckLine {
    protocol::DeviceFamily family;
    AckKind ack;
    std::string_view line;
};

// Two rows for the server family and three for each of the other three make 11. The size is
// written out, so it has to grow with a new row; a size too large would still compile and leave
// rows with an empty line.
constexpr std::array<AckLine, 11> kAckLines{{
    {protocol::DeviceFamily::Server, AckKind::ServerS,
     "HHHHH DetectorRecvThread recv S message .............."},
    {protocol::DeviceFamily::Server, AckKind::ServerD,
     "HHHHH DetectorRecvThread recv D message .............."},
    {protocol::DeviceFamily::UB, AckKind::Sett,
     "HHHHH DetectorRecvThreadUB recv sett message .............."},
    {protocol::DeviceFamily::UB, AckKind::Setm,
     "HHHHH DetectorRecvThreadUB recv setm message .............."},
    {protocol::DeviceFamily::UB, AckKind::Pass,
     "HHHHH DetectorRecvThreadUB recv pass message .............."},
    {protocol::DeviceFamily::UB3, AckKind::Sett,
     "HHHHH DetectorRecvThreadUB3 recv sett message .............."},
    {protocol::DeviceFamily::UB3, AckKind::Setm,
     "HHHHH DetectorRecvThreadUB3 recv setm message .............."},
    {protocol::DeviceFamily::UB3, AckKind::Pass,
     "HHHHH DetectorRecvThreadUB3 recv pass message .............."},
    // The UB Quin receiver writes the UB3 receiver's acknowledgement lines.
    {protocol::DeviceFamily::UBQuin, AckKind::Sett,
     "HHHHH DetectorRecvThreadUB3 recv sett message .............."},
    {protocol::DeviceFamily::UBQuin, AckKind::Setm,
     "HHHHH DetectorRecvThreadUB3 recv setm message .............."},
    {protocol::DeviceFamily::UBQuin, AckKind::Pass,
     "HHHHH DetectorRecvThreadUB3 recv pass message .............."},
}};

} // namespace

// The rows of kLines must stand in the order FamilyIndex numbers the families, since nothing in a
// row names its family. The index is not range-checked and must be below 4.
const ReceiverLines& LinesOf(protocol::DeviceFamily family) {
    return kLines[protocol::FamilyIndex(family)];
}

std::string_view AcknowledgementLine(protocol::DeviceFamily family, AckKind ack) {
    for (const AckLine& entry : kAckLines) {
        if (entry.family == family && entry.ack == ack) {
            return entry.line;
        }
    }
    // Reached for a pair that has no row, such as Server with Sett.
    return {};
}

} // namespace nimbrax::discovery
